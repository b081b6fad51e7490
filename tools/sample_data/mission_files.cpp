/*
 * Holds the mission scripts as UTF-8 text and adds them, with the maps, skies, carrier and music,
 * to the list of sample files. An entry in that list pairs a game path with a function that takes
 * no arguments, so the templates here bind a script index or a stage number and its flags at
 * compile time. AddMissionFiles only registers these functions; a script is encoded, or the
 * carrier built, when its function is called. Both the path and the text of a script come from its
 * row in the table, so one row is enough to add a script.
 */
#include "tools/sample_data/mission_files.h"

#include "platform/os/sjis.h"
#include "tools/sample_data/sample_sounds.h"
#include "tools/sample_data/stage_files.h"
#include "tools/sample_data/xfile_writer.h"

#include <string>
#include <utility>

// Briefings show the stage model, a model of each enemy kind to come and the
// pages of the briefing, then ask for the sortie. Demos place the machines
// and the camera on the stage and move them, and hand over to the stage.
// Stages set up the map, the combat area, light, fog, music, the player and
// the enemies, wait for the kills (or a point first) and fade out, holding on
// "#END" while the battle's own clear sequence returns to the menu.
//
// Map 7 is the side-view stage: its demo plays on map 2, since loading it
// would turn the demo's camera into the side view. Maps 3, 4 and 6 glow.
// Mission 7's rival is the mission opponent -1.
const SampleScript sampleScripts[] = {
    {"Misson01", R"(// 任務１の説明
:BRIEFING
#MAP 1 0 0
#MISSONSTG 0.05
#MISSONOBJ 1 0.01 ENEMY\Spider 0.1 0.1 0.5
#SPDSET 1
#TEXT 今回の任務は廃墟都市の敵の排除だ。
#KEY
#TEXT 敵の数は３。すべて撃破せよ。
#KEY
#TEXT 以上だ。
#COMAND 1
#YESNO
#END
)"},
    {"Demo01", R"(// 任務１の出撃
#MAP 1 1 1
#AMBIENT xFF909090
#BGM 1
#DEMOSETPLAYER 0 0 0 16 0 0
#DEMOSETCAMERA 6 3 22
#DEMOSETTARGET 1 0 0 0
#PARTSMOTION 0 1
#DEMOMOVEPLAYER 0 0 0 -0.1 0 0 60
#TEXT 作戦開始。
#DEMOWAIT 60
#PARTSMOTION 0 0
#DEMOOBJLOAD BG\Carrier 0.5 0.5 0.6
#DEMOSETOBJ -20 12 -20 0
#DEMOMOVEOBJ 0.2 0 0.2 0.01 90
#DEMOSETTARGET 0 0 2 0
#DEMOMOVECAMERA 0 0.02 0.05 90
#SE 3
#DEMOWAIT 90
#DEMORESET
#NOTEXT
#DEMOEXIT
#END
)"},
    {"Stage01", R"(// 任務１：廃墟都市
#MAP 1 1 1
#AREASET 19 40 19 -19 -10 -19
#AMBIENT xFF808080
#FOG xFF606878
#PLAYERSET 0 0 0 1 16 0
#ENEMYSET -1 1 -10 1 -15 0
#ENEMYSET -1 3 10 1 -15 0
#ENEMYSET -1 2 0 6 -17 0
#TARGETSET 2
#TARGETNUM 3
#BGM -1
#BGM 1
#FADEIN
#TEXT 敵をすべて撃破せよ。
#WAIT 150
#NOTEXT
#FADERESET
:KILLS
#DENEWAIT 3
#TEXT 任務成功。
#FADEOUT
#END
)"},
    {"Misson02", R"(// 任務２の説明
#MAP 2 0 0
#MISSONSTG 0.05
#MISSONOBJ 0 0.01 ENEMY\Heri 0.5 0.5 0.5
#MISSONOBJ 2 0.01 ENEMY\Heri 0.5 0.5 0.5
#SPDSET 1
#TEXT 最近この地域に敵の隊が集合している。
#KEY
#TEXT ポイントに到達し、敵を殲滅せよ。
#KEY
#COMAND 1
#YESNO
#END
)"},
    {"Demo02", R"(// 任務２の出撃
#MAP 2 0 2
#DEMOSETPLAYER 0 0 0 16 0 0
#DEMOSETCAMERA -8 4 20
#DEMOSETTARGET 1 0 0 0
#DEMOMOVECAMERA 0.1 0 0 80
#TEXT これより敵地に入る。
#DEMOWAIT 80
#NOTEXT
#DEMOEXIT
#END
)"},
    {"Stage02", R"(// 任務２：集合地点
#MAP 2 0 2
#AREASET 19 40 19 -19 -10 -19
#AMBIENT xFF8090A0
#FOG xFF8090A0
#PLAYERSET 0 0 0 1 16 0
#TARGETNUM 2
#PAUSE 0
#SCENE 0
#BGM -1
#BGM 2
#TEXT ポイントに到達せよ。
#POINTWAIT 0 0 0
#TEXT 敵が来る！
#ENEMYSET -1 2 -10 6 -14 0
#ENEMYSET -1 2 10 6 -14 0
#WAIT 120
#NOTEXT
#DENEWAIT 2
#FADEOUT
#END
)"},
    {"Misson03", R"(// 任務３の説明
#MAP 3 0 0
#MISSONSTG 0.05
#MISSONOBJ 0 0.01 ENEMY\Spider 0.1 0.1 0.5
#MISSONOBJ 1 0.02 ENEMY\Spider 0.1 0.5 0.1
#MISSONOBJ 2 0.01 ENEMY\Spider 0.5 0.1 0.1
#SPDSET 1
#TEXT 敵の基地に突入する。
#KEY
#TEXT 大型の敵がターゲットだ。ターゲットを倒せば任務は成功だ。
#KEY
#COMAND 1
#YESNO
#END
)"},
    {"Demo03", R"(// 任務３の出撃
#MAP 3 3 1
#DEMOSETPLAYER 0 0 0 16 0 0
#DEMOSETCAMERA 0 3 24
#DEMOSETTARGET 0 0 2 -15
#DEMOMOVECAMERA 0 0 -0.1 60
#TEXT 基地に突入する。
#DEMOWAIT 60
#NOTEXT
#DEMOEXIT
#END
)"},
    {"Stage03", R"(// 任務３：敵の基地
#MAP 3 3 1
#AREASET 19 40 19 -19 -10 -19
#AMBIENT xFF707070
#FOG xFF402020
#PLAYERSET 0 0 0 1 16 0
#ENEMYSET -1 1 -12 1 -4 0
#ENEMYSET -1 3 12 1 -14 0
#ENEMYSET 5 4 0 1 -15 0
#TARGETNUM 0
#TARGETSET 5
#BGM -1
#BGM 3
#TEXT ターゲットを倒せ。
#WAIT 150
#NOTEXT
#DENEWAIT 1
#PARTSCOLLECT 6 x2
#FADEOUT
#END
)"},
    {"Misson04", R"(// 任務４の説明
#MAP 7 0 0
#MISSONSTG 0.02
#MISSONOBJ 0 0.01 ENEMY\Spider 0.1 0.1 0.5
#MISSONOBJ 2 0.01 ENEMY\Vix 1.0 0.5 0.0
#SPDSET 1
#TEXT この地域では機体は左右にしか動けない。
#KEY
#TEXT 注意せよ。
#KEY
#COMAND 1
#YESNO
#END
)"},
    {"Demo04", R"(// 任務４の出撃：デモは別のマップで
#MAP 2 0 2
#DEMOSETPLAYER 0 0 0 10 0 0
#DEMOSETCAMERA 5 2 14
#DEMOSETTARGET 1 0 0 0
#PARTSMOTION 0 1
#DEMOMOVEPLAYER 0 0 0 -0.08 0 0 50
#DEMOWAIT 50
#PARTSMOTION 0 0
#DEMOEXIT
#END
)"},
    {"Stage04", R"(// 任務４：左右にしか動けない地域
#MAP 7 0 0
#AREASET 59 40 3 -59 -10 -3
#AMBIENT xFF909090
#FOG xFF505050
#PLAYERSET 0 0 -40 1 0 -1.57
#ENEMYSET -1 1 0 1 0 -1.57
#ENEMYSET -1 6 45 1 0 -1.57
#TARGETNUM 2
#BGM -1
#BGM 4
#TEXT 敵をすべて撃破せよ。
#WAIT 150
#NOTEXT
#DENEWAIT 2
#FADEOUT
#END
)"},
    {"Misson05", R"(// 任務５の説明
#MAP 5 0 0
#MISSONSTG 0.05
#MISSONOBJ 1 0.01 ENEMY\Vix 1.0 0.5 0.0
#SPDSET 2
#TEXT 敵の新型機が確認された。
#KEY
#TEXT 重装甲だ。注意しろ。
#KEY
#COMAND 1
#YESNO
#END
)"},
    {"Demo05", R"(// 任務５の出撃
#MAP 5 0 3
#DEMOSETPLAYER 0 0 0 16 0 0
#DEMOSETCAMERA 0 20 30
#DEMOSETTARGET 1 0 0 0
#DEMOMOVECAMERA 0 -0.2 -0.1 60
#SE 12
#DEMOWAIT 60
#DEMOEXIT
#END
)"},
    {"Stage05", R"(// 任務５：新型機
#MAP 5 0 3
#AREASET 19 40 19 -19 -10 -19
#AMBIENT xFF808080
#FOG xFF303840
#PLAYERSET 0 0 0 1 16 0
#ENEMYSET -1 6 -8 1 -15 0
#ENEMYSET -1 6 8 1 -15 0
#TARGETNUM 2
#SCENE 4
#BGM -1
#BGM 5
#TEXT 敵をすべて撃破せよ。
#WAIT 150
#NOTEXT
#DENEWAIT 2
#FADEOUT
#END
)"},
    {"Misson06", R"(// 任務６の説明
#MAP 6 0 0
#MISSONSTG 0.05
#MISSONOBJ 0 0.01 ENEMY\Vix 0.6 0.6 1.0
#MISSONOBJ 1 0.02 ENEMY\Heri 0.1 0.1 1.0
#MISSONOBJ 2 0.01 ENEMY\Vix 0.6 0.6 1.0
#SPDSET 1
#TEXT 敵の防衛網を突破せよ。
#KEY
#TEXT 大型の敵も確認されている。
#KEY
#COMAND 1
#YESNO
#END
)"},
    {"Demo06", R"(// 任務６の出撃
#MAP 6 0 3
#DEMOSETPLAYER 0 0 0 16 0 0
#DEMOSETCAMERA 10 5 25
#DEMOSETTARGET 1 0 0 0
#DEMOMOVECAMERA -0.2 0 0 100
#TEXT 防衛網を突破する。
#DEMOWAIT 100
#NOTEXT
#DEMOEXIT
#END
)"},
    {"Stage06", R"(// 任務６：防衛網
#MAP 6 0 3
#AREASET 19 40 19 -19 -10 -19
#AMBIENT xFF606060
#FOG xFF203020
#PLAYERSET 0 0 0 1 16 0
#ENEMYSET -1 7 -12 1 -15 0
#ENEMYSET -1 7 12 1 -15 0
#ENEMYSET -1 5 0 8 -14 0
#TARGETNUM 3
#BGM -1
#BGM 6
#TEXT 敵をすべて撃破せよ。
#WAIT 150
#NOTEXT
#DENEWAIT 3
#FADEOUT
#END
)"},
    {"Misson07", R"(// 任務７の説明
#MAP 4 0 0
#MISSONSTG 0.05
#MISSONOBJ 1 0.01 ENEMY\Bitter 0.7 0.2 0.2
#SPDSET 1
#TEXT 最後の任務だ。
#KEY
#TEXT 未知の機体が来る。全力で倒せ。
#KEY
#COMAND 1
#YESNO
#END
)"},
    {"Demo07", R"(// 任務７の出撃：未知の機体
#MAP 4 0 2
#PLAYERSET 1 -1 0 1 -12 3.14
#DEMOSETPLAYER 0 0 0 16 0 0
#DEMOSETCAMERA 6 4 -2
#DEMOSETTARGET 2 0 0 0
#DEMOMOVEPLAYER 1 0 0 0.1 0 0 30
#TEXT 未知の機体を確認。
#DEMOWAIT 60
#NOTEXT
#DEMOEXIT
#END
)"},
    {"Stage07", R"(// 任務７：最後の任務
#MAP 4 0 2
#AREASET 19 40 19 -19 -10 -19
#AMBIENT xFF707070
#FOG xFF300000
#PLAYERSET 0 0 0 1 16 0
#PLAYERSET 1 -1 0 1 -12 3.14
#ENEMYSET -1 8 0 8 -15 0
#TARGETNUM 2
#BGM -1
#BGM 7
#TEXT すべての敵を倒せ。
#WAIT 150
#NOTEXT
#DENEWAIT 2
#FADEOUT
#END
)"},
};
// Has to stand in this file, after the table: the header declares the array without a size, so
// sizeof works only where its rows are known. Seven missions of three scripts make 21.
const int sampleScriptCount = (int)(sizeof sampleScripts / sizeof sampleScripts[0]);

// Adds the carriage returns first and converts the whole text in one go afterwards. The text ends
// at its first null, and that null is not part of the result. Lines must end in LF alone: a CR
// already in the text would be kept and a second one added.
std::vector<uint8_t> EncodeScript(const char* text) {
    std::string crlf;
    for (const char* p = text; *p; ++p) {
        // Testing single bytes is enough, since no byte of a multi-byte UTF-8 character can equal
        // a line feed. "#KEY" with its LF grows from 5 bytes to 6.
        if (*p == '\n') crlf += '\r';
        crlf += *p;
    }
    const std::string sjis = Utf8ToSjis(crlf);
    return std::vector<uint8_t>(sjis.begin(), sjis.end());
}

namespace {

// Turns a stage number and its flags into a function of its own without parameters, which is the
// form the file list takes. MakeStageN<3, STAGE_GLOW> calls MakeStageMesh(3, STAGE_GLOW) each time
// it is run.
template <int NUMBER, uint32_t FLAGS>
std::vector<uint8_t> MakeStageN() {
    return MakeStageMesh(NUMBER, FLAGS);
}

// N is the row in sampleScripts, not the mission number: row 0 is Misson01, row 1 Demo01, row 2
// Stage01 and row 3 Misson02.
template <int N>
std::vector<uint8_t> MakeScriptN() {
    return EncodeScript(sampleScripts[N].text);
}

// Adds one entry for each N, in table order. The fold over the comma operator runs from left to
// right, so i keeps step with N, and each name is complete before its c_str() is taken.
template <int... N>
void AddScripts(std::vector<SampleFile>* files, std::integer_sequence<int, N...>) {
    // Static, so that the characters behind c_str() outlive this call. The array has a fixed size
    // as well: a growing vector could move its strings, and with them any short text stored inside
    // the string objects.
    static std::string names[sizeof...(N)];
    int i = 0;
    ((names[i] = std::string("DATA\\SCRIPT\\") + sampleScripts[N].name + ".evs",
      files->push_back({names[i].c_str(), MakeScriptN<N>}), i++),
     ...);
}

// The demo's carrier: a long hull with a bridge, lit by its material only.
std::vector<uint8_t> MakeCarrierMesh() {
    XFileWriter w;
    w.Open("Mesh", "Carrier");
    // Each row is the low corner, then the high corner, as x, y, z. The hull is 6 wide, 2 high and
    // 16 long; the bridge starts at y = 1, exactly on the hull's top.
    const float boxes[2][6] = {{-3, -1, -8, 3, 1, 8}, {-1, 1, 2, 1, 3, 5}};
    std::vector<float> positions;
    // The face count leads the list: two boxes of six quads. It must change along with the number
    // of boxes, as must the 16 points and the 12 in the material list below.
    std::vector<uint32_t> faces = {12};
    // Corners 0 to 3 lie at the low z and 4 to 7 at the high z, in the same order around. The
    // quads are the low z, high z, low x, high x, top and bottom sides.
    const uint32_t quads[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
    for (int b = 0; b < 2; ++b) {
        const float* e = boxes[b];
        const float corners[8][3] = {{e[0], e[1], e[2]}, {e[3], e[1], e[2]}, {e[3], e[4], e[2]}, {e[0], e[4], e[2]},
                                     {e[0], e[1], e[5]}, {e[3], e[1], e[5]}, {e[3], e[4], e[5]}, {e[0], e[4], e[5]}};
        for (const auto& c : corners) positions.insert(positions.end(), {c[0], c[1], c[2]});
        // Each box brings its own 8 corners, so the bridge's quad {0, 1, 2, 3} is written as 8, 9,
        // 10, 11.
        const uint32_t base = (uint32_t)b * 8;
        for (const auto& q : quads) faces.insert(faces.end(), {4, base + q[0], base + q[1], base + q[2], base + q[3]});
    }
    w.Ints({16});
    w.Floats(positions);
    w.Ints(faces);
    w.Open("MeshMaterialList");
    // Two materials for 12 faces, then one material index per face. The faces were added box by
    // box, so 0 to 5 are the hull and 6 to 11 the bridge.
    std::vector<uint32_t> list = {2, 12};
    for (int f = 0; f < 12; ++f) list.push_back(f < 6 ? 0 : 1);
    w.Ints(list);
    const float colours[2][3] = {{0.5f, 0.5f, 0.6f}, {0.8f, 0.8f, 0.9f}};
    for (const auto& c : colours) {
        w.Open("Material");
        // Opaque diffuse colour, no power or specular, and three tenths of the colour as emissive:
        // the hull's blue of 0.6 gives off 0.18.
        w.Floats({c[0], c[1], c[2], 1, 0, 0, 0, 0, c[0] * 0.3f, c[1] * 0.3f, c[2] * 0.3f});
        w.Close();
    }
    // Closes the material list, then the mesh itself; the Open and Close calls have to pair up
    // before the text is taken.
    w.Close();
    w.Close();
    return w.Text();
}

}  // namespace

// Appends to the list without looking for paths already in it, so a file named here must not be
// added elsewhere too.
void AddMissionFiles(std::vector<SampleFile>* files) {
    // The count comes from the table itself, so a new row gets its path and its function without a
    // change here.
    AddScripts(files, std::make_integer_sequence<int, sizeof sampleScripts / sizeof sampleScripts[0]>{});
    // The flags must suit the map: 3, 4 and 6 glow and 7 is the side view. Both skies come from
    // the same function and so have the same mesh. The argument of MakeMusic is two more than the
    // track number, as in BGM01 with 3 and BGM06 with 8.
    files->insert(files->end(), {
                                    {"DATA\\STAGE\\map_02.x", MakeStageN<2, 0>},
                                    {"DATA\\STAGE\\map_03.x", MakeStageN<3, STAGE_GLOW>},
                                    {"DATA\\STAGE\\map_04.x", MakeStageN<4, STAGE_GLOW>},
                                    {"DATA\\STAGE\\map_05.x", MakeStageN<5, 0>},
                                    {"DATA\\STAGE\\map_06.x", MakeStageN<6, STAGE_GLOW>},
                                    {"DATA\\STAGE\\map_07.x", MakeStageN<7, STAGE_SIDE_VIEW>},
                                    {"DATA\\STAGE\\map_obj03.x", MakeStageObjectMesh},
                                    {"DATA\\BG\\map_sky02.x", MakeSkyMesh},
                                    {"DATA\\BG\\map_sky03.x", MakeSkyMesh},
                                    {"DATA\\BG\\Carrier.x", MakeCarrierMesh},
                                    {"DATA\\BGM\\BGM01.ogg", MakeMusic<3>},
                                    {"DATA\\BGM\\BGM02.ogg", MakeMusic<4>},
                                    {"DATA\\BGM\\BGM03.ogg", MakeMusic<5>},
                                    {"DATA\\BGM\\BGM04.ogg", MakeMusic<6>},
                                    {"DATA\\BGM\\BGM05.ogg", MakeMusic<7>},
                                    {"DATA\\BGM\\BGM06.ogg", MakeMusic<8>},
                                });
}
