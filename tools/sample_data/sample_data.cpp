#include "tools/sample_data/sample_data.h"
#include "tools/sample_data/screen_pictures.h"

#include "platform/os/paths.h"
#include "tools/sample_data/arena_files.h"
#include "tools/sample_data/body_weapon_files.h"
#include "tools/sample_data/briefing_files.h"
#include "tools/sample_data/garage_files.h"
#include "tools/sample_data/enemy_models.h"
#include "tools/sample_data/hud_pictures.h"
#include "tools/sample_data/lock_marker.h"
#include "tools/sample_data/machine_effect_files.h"
#include "tools/sample_data/mission_files.h"
#include "tools/sample_data/part_models.h"
#include "tools/sample_data/particle_files.h"
#include "tools/sample_data/qmd_models.h"
#include "tools/sample_data/sample_sounds.h"
#include "tools/sample_data/shot_meshes.h"
#include "tools/sample_data/stage_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

const char* const sampleFolders[] = {
    "DATA",          "DATA\\BG",    "DATA\\SYSTEM", "DATA\\INTERFACE", "DATA\\PLAYER",
    "DATA\\ENEMY",   "DATA\\STAGE", "DATA\\SOUND",  "DATA\\BGM",       "DATA\\SCRIPT",
    "save",
};
const int sampleFolderCount = (int)(sizeof sampleFolders / sizeof sampleFolders[0]);

const std::vector<SampleFile>& SampleFiles() {
    // Each screen adds the files it opens here as it comes.
    static const std::vector<SampleFile> files = [] {
        std::vector<SampleFile> list = {
        {"DATA\\SOUND\\Hit.wav", MakeSoundEffect<0>},
        {"DATA\\SOUND\\Walk.wav", MakeSoundEffect<1>},
        {"DATA\\SOUND\\BoostMove.wav", MakeSoundEffect<2>},
        {"DATA\\SOUND\\Boost.wav", MakeSoundEffect<3>},
        {"DATA\\SOUND\\Step.wav", MakeSoundEffect<4>},
        {"DATA\\SOUND\\Cursor.wav", MakeSoundEffect<5>},
        {"DATA\\SOUND\\Equip.wav", MakeSoundEffect<6>},
        {"DATA\\SOUND\\Jump.wav", MakeSoundEffect<7>},
        {"DATA\\SOUND\\Beep.wav", MakeSoundEffect<8>},
        {"DATA\\SOUND\\LockOn.wav", MakeSoundEffect<9>},
        {"DATA\\SOUND\\Rifle.wav", MakeSoundEffect<10>},
        {"DATA\\SOUND\\MachineGun.wav", MakeSoundEffect<11>},
        {"DATA\\SOUND\\Explosion.wav", MakeSoundEffect<12>},
        {"DATA\\SOUND\\Explosion2.wav", MakeSoundEffect<13>},
        {"DATA\\SOUND\\Blade.wav", MakeSoundEffect<14>},
        {"DATA\\SOUND\\Slash.wav", MakeSoundEffect<15>},
        {"DATA\\SOUND\\Bazooka.wav", MakeSoundEffect<16>},
        {"DATA\\SOUND\\Punch.wav", MakeSoundEffect<17>},
        {"DATA\\SOUND\\Hit2.wav", MakeSoundEffect<18>},
        {"DATA\\SOUND\\Charge.wav", MakeSoundEffect<19>},
        {"DATA\\SOUND\\ExBoost.wav", MakeSoundEffect<20>},
        {"DATA\\SOUND\\Missile.wav", MakeSoundEffect<21>},
        {"DATA\\SOUND\\Laser.wav", MakeSoundEffect<22>},
        {"DATA\\SOUND\\ShotGun.wav", MakeSoundEffect<23>},
        {"DATA\\SOUND\\Explosion3.wav", MakeSoundEffect<24>},
        {"DATA\\SOUND\\MachineMove.wav", MakeSoundEffect<25>},
        {"DATA\\SOUND\\Spark.wav", MakeSoundEffect<26>},
        {"DATA\\SOUND\\Spin.wav", MakeSoundEffect<27>},
        {"DATA\\SOUND\\Laser2.wav", MakeSoundEffect<28>},
        {"DATA\\SOUND\\PlasmaRifle.wav", MakeSoundEffect<29>},
        {"DATA\\SOUND\\Blade2.wav", MakeSoundEffect<30>},
        {"DATA\\SOUND\\Slash2.wav", MakeSoundEffect<31>},
        {"DATA\\SOUND\\Guard.wav", MakeSoundEffect<32>},
        {"DATA\\BGM\\BGM00.ogg", MakeMusic<0>},
        {"DATA\\BGM\\BGM07.ogg", MakeMusic<1>},
        {"DATA\\BGM\\END.ogg", MakeMusic<2>},
        {"DATA\\PLAYER\\None.QMD", MakeNoneQmd},
        {"DATA\\PLAYER\\Leg_M1.QMD", MakeLegsQmd},
        {"DATA\\PLAYER\\Body_M1.QMD", MakeBodyQmd},
        {"DATA\\PLAYER\\Head_1.QMD", MakeHeadQmd},
        {"DATA\\PLAYER\\ArmR_M1.QMD", MakeArmQmd},
        {"DATA\\PLAYER\\ArmL_M1.QMD", MakeArmQmd},
        {"DATA\\PLAYER\\BST_1.QMD", MakeBoosterQmd},
        {"DATA\\PLAYER\\WH_RIF2.QMD", MakeWeaponQmd},
        {"DATA\\PLAYER\\Blade.QMD", MakeBladeQmd},
        {"DATA\\PLAYER\\WH_BL7.QMD", MakeBeamSwordQmd},
        {"DATA\\PLAYER\\Bariar.x", MakeBarrierMesh},
        {"DATA\\PLAYER\\BST2.x", MakeExBoostMesh},
        {"DATA\\PLAYER\\Efect_Bullet.x", MakeMuzzleFlashMesh},
        {"DATA\\PLAYER\\Bomb.x", MakeBombMesh},
        {"DATA\\PLAYER\\Impulse.x", MakeImpulseMesh},
        {"DATA\\PLAYER\\Blade.png", MakeBladeTrailPicture},
        {"DATA\\SYSTEM\\PARTICLE.X", MakeParticleMesh},
        {"DATA\\SYSTEM\\particle.bmp", MakeParticleAtlas},
        {"DATA\\SYSTEM\\TITLE.png", MakeTitlePicture},
        {"DATA\\SYSTEM\\GAMEOVER.png", MakeGameOverPicture},
        {"DATA\\SYSTEM\\FONTDAT00.png", MakeFontPageN<0>},
        {"DATA\\SYSTEM\\FONTDAT01.png", MakeFontPageN<1>},
        {"DATA\\SYSTEM\\FONTDAT02.png", MakeFontPageN<2>},
        {"DATA\\SYSTEM\\FONTDAT03.png", MakeFontPageN<3>},
        {"DATA\\SYSTEM\\FONTDAT04.png", MakeFontPageN<4>},
        {"DATA\\SYSTEM\\Window.PNG", MakeWindowPicture},
        {"DATA\\BG\\Black.bmp", MakeBlackPicture},
        {"DATA\\INTERFACE\\Menu.x", MakeMenuMesh},
        {"DATA\\SYSTEM\\Assemble.png", MakeAssembleFrame},
        {"DATA\\INTERFACE\\INDEX.png", MakeCategoryIndex},
        {"DATA\\INTERFACE\\ColorINDEX.png", MakePaintIndex},
        {"DATA\\INTERFACE\\square.png", MakeRowMarker},
        {"DATA\\BG\\Ciber.png", MakeGridStrip},
        {"DATA\\BG\\Back.x", MakeBackgroundMesh},
        {"DATA\\SYSTEM\\Mission.png", MakeMissionFrame},
        {"DATA\\STAGE\\map_01.x", MakeStage01},
        {"DATA\\STAGE\\map_obj01.x", MakeStageObjectMesh},
        {"DATA\\BG\\map_sky01.x", MakeSkyMesh},
        {"DATA\\INTERFACE\\Lader.png", MakeHudRadar},
        {"DATA\\INTERFACE\\Font.png", MakeHudFont},
        {"DATA\\INTERFACE\\APbar.png", MakeHudArmourPanel},
        {"DATA\\INTERFACE\\ranp.png", MakeHudLamp},
        {"DATA\\INTERFACE\\ENbar.png", MakeHudGaugeFrame},
        {"DATA\\INTERFACE\\point.png", MakeHudBlip},
        {"DATA\\INTERFACE\\Weapon.png", MakeHudWeaponRows},
        {"DATA\\INTERFACE\\Coment.png", MakeHudMarks},
        {"DATA\\INTERFACE\\InterFace.png", MakeHudFrame},
        {"DATA\\INTERFACE\\Break.png", MakeHudBreakage},
        {"DATA\\INTERFACE\\Lock.png", MakeLockMarker},
        };
        AddPartCatalogueFiles(&list);
        AddMissionFiles(&list);
        AddEnemyModelFiles(&list);
        AddArenaFiles(&list);
        AddShotMeshFiles(&list);
        return list;
    }();
    return files;
}

namespace {

bool MakeFolder(const std::string& path, std::string* error) {
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST) return true;
    *error = "cannot make " + path + ": " + std::strerror(errno);
    return false;
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    // Written beside the target and renamed, so that an interrupted run
    // never leaves half a file behind.
    std::string temporary = path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

SampleDataResult WriteSampleData(const std::string& folder, bool overwrite) {
    SampleDataResult result;
    std::string base = folder.empty() ? std::string(".") : folder;
    if (!MakeFolder(base, &result.error)) {
        result.ok = false;
        return result;
    }
    for (int i = 0; i < sampleFolderCount; ++i) {
        if (!MakeFolder(base + "/" + ToHostSeparators(sampleFolders[i]), &result.error)) {
            result.ok = false;
            return result;
        }
    }
    for (const SampleFile& file : SampleFiles()) {
        std::string path = base + "/" + ToHostSeparators(file.gameName);
        if (!overwrite && FileExists(path)) {
            ++result.kept;
            continue;
        }
        if (!WriteWhole(path, file.make(), &result.error)) {
            result.ok = false;
            return result;
        }
        ++result.written;
    }
    return result;
}
