// Motion-model files.
#include "engine/motion_model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MotionModelFile model;
    if (ParseMotionModel(data, size, &model, "fuzz")) {
        for (size_t i = 0; i < model.parts.size(); ++i) {
            const MotionPart& part = model.parts[i];
            if (part.parent < -1 || part.parent >= (int32_t)i) __builtin_trap();
            if (part.meshIndex < -1 || part.meshIndex >= (int32_t)model.meshes.size()) __builtin_trap();
            if (part.keyCount > model.maxKeyCount || (part.keyCount && !part.keys)) __builtin_trap();
        }
        if (model.frameTable.size() < model.maxKeyCount) __builtin_trap();
    }
    return 0;
}
