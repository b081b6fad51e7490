#include "tools/sample_data/arena_files.h"

#include "tools/sample_data/mission_files.h"

namespace {

// The loading scene runs the first two commands at its entry and the arena
// select stores the loading scene after that, so "#BATTLEMODE" comes later
// or the bout would be left for the loading scene at once. "#PLAYERSET" with
// rival 0 only places a machine: the arena select has built the opponent.
// The player stands at +z facing -z, the opponent at -z facing it.
const SampleScript arenaScripts[] = {
    {"Arena01", R"(// アリーナ：バトルアリーナ
#MAP 1 1 1
#AREASET 19 40 19 -19 -10 -19
#PLAYERSET 0 0 0 1 12 0
#PLAYERSET 1 0 0 1 -12 3.14
#BGM 1
#BATTLEMODE
#END
)"},
    {"Arena02", R"(// アリーナ：廃墟の都市
#MAP 2 0 2
#AREASET 19 40 19 -19 -10 -19
#PLAYERSET 0 0 0 1 12 0
#PLAYERSET 1 0 0 1 -12 3.14
#BGM 2
#BATTLEMODE
#END
)"},
    {"Arena03", R"(// アリーナ：テスト平野
#MAP 3 3 1
#AREASET 19 40 19 -19 -10 -19
#PLAYERSET 0 0 -12 1 12 0
#PLAYERSET 1 0 12 1 -12 3.14
#BGM 3
#BATTLEMODE
#END
)"},
    {"Arena04", R"(// アリーナ：テストベース
#MAP 4 0 2
#AREASET 19 40 19 -19 -10 -19
#PLAYERSET 0 0 0 1 12 0
#PLAYERSET 1 0 0 1 -12 3.14
#BGM 4
#BATTLEMODE
#END
)"},
    {"Arena05", R"(// アリーナ：宇宙空間
#MAP 5 0 3
#AREASET 19 40 19 -19 -10 -19
#PLAYERSET 0 0 0 1 12 0
#PLAYERSET 1 0 0 1 -12 3.14
#BGM 5
#BATTLEMODE
#END
)"},
};

template <int N>
std::vector<uint8_t> MakeArenaScript() {
    return EncodeScript(arenaScripts[N].text);
}

}  // namespace

void AddArenaFiles(std::vector<SampleFile>* files) {
    files->insert(files->end(), {
                                    {"DATA\\SCRIPT\\Arena01.evs", MakeArenaScript<0>},
                                    {"DATA\\SCRIPT\\Arena02.evs", MakeArenaScript<1>},
                                    {"DATA\\SCRIPT\\Arena03.evs", MakeArenaScript<2>},
                                    {"DATA\\SCRIPT\\Arena04.evs", MakeArenaScript<3>},
                                    {"DATA\\SCRIPT\\Arena05.evs", MakeArenaScript<4>},
                                });
}
