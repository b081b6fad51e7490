/*
 * Steps an animated object through a table of 16-bit control words and turns the resulting frame
 * into matrices for drawing. Placement setters and frame changes mark the model dirty; Update then
 * rebuilds the world matrix and the pose, and Draw calls Update itself while the mark is still
 * set. A part is combined with its parent's stored matrix, so parents have to come before their
 * children in the parts array. Copies share the arrays through a counted block but keep their own
 * frame, parameters and placement.
 */
#include "engine/model.h"

#include "engine/camera.h"
#include "engine/mesh.h"
#include "engine/render_state.h"

float partAlpha = ALPHA_KEEP;

namespace {

// Parameter entries can name slots 12 to 15, which the model does not have:
// those are ignored.
void ArriveAtFrame(Model* model) {
    uint16_t word = GetFrameWord(model, model->frame);
    if (word != FRAME_ADVANCE && (word & FRAME_SET_PARAM)) {
        // For example, 0x4A03 stores 3 in slot 10, the slot that also holds the current motion
        // number.
        int slot = (word >> 8) & 15;
        if (slot < MODEL_PARAM_COUNT) model->params[slot] = (uint8_t)(word & 0xFF);
    }
}

void FreeModelArrays(Model* model) {
    if (model->meshes)
        for (int32_t i = 0; i < model->meshCount; i++) FreeMesh(model->meshes[i]);
    if (model->parts)
        for (int32_t i = 0; i < model->partCount; i++) delete[] model->parts[i].keys;
    delete[] model->parts;
    delete[] model->meshes;
    delete[] model->frameTable;
    delete[] model->boneTracks;
}

// Does not clear the model's pointers, so a caller must delete or reset the model straight after.
// A model without a block is taken as sole owner and its arrays are freed at once.
void ReleaseModelResources(Model* model) {
    if (model->shared) {
        if (--model->shared->references > 0) return;
        delete model->shared;
    }
    FreeModelArrays(model);
}

}  // namespace

uint16_t GetFrameWord(const Model* model, uint32_t frame) {
    if (!model || !model->frameTable || frame >= model->frameCount) return FRAME_ADVANCE;
    return model->frameTable[frame];
}

namespace {

int liveModels = 0;

}  // namespace

int CountLiveModels() { return liveModels; }

Model* CreateModel() {
    liveModels++;
    Model* model = new Model{};
    model->shared = new ModelResources{1};
    // Zero is a real frame number, so a zeroed table would make every motion appear to start at
    // frame 0.
    for (uint16_t& start : model->motionStart) start = MOTION_NONE;
    Model::SetPosition(model, 0, 0, 0);
    Model::SetAngle(model, 0, 0, 0);
    Model::SetScale(model, 1);
    return model;
}

void FreeModel(Model* model) {
    if (!model) return;
    ReleaseModelResources(model);
    delete model;
    liveModels--;
}

void CopyModelShared(Model* target, Model* source) {
    // Copying a model onto itself must stop here, because the release below would clear the source
    // before it is read.
    if (!target || target == source) return;
    ReleaseModelCopy(target);
    if (!source) return;
    // A source without a block gets one counting itself, so the increment below brings it to 2.
    if (!source->shared) source->shared = new ModelResources{1};
    *target = *source;
    target->shared->references++;
}

void ReleaseModelCopy(Model* target) {
    if (!target) return;
    if (target->shared) ReleaseModelResources(target);
    *target = Model{};
}

void BuildWorldMatrix(Matrix* out, const Vector3* position, const Vector3* angle, const Vector3* scale) {
    MakeAngleMatrix(out, position->x, position->y, position->z, angle->x, angle->y, angle->z);
    const float factors[3] = {scale->x, scale->y, scale->z};
    // Scaling rows 0 to 2 equals a scale matrix multiplied on the left, so with row vectors the
    // scale acts before the rotation; row 3 is left unscaled.
    for (int row = 0; row < 3; row++)
        if (factors[row] != 1.0f)
            for (int c = 0; c < 4; c++) out->m[row][c] *= factors[row];
}

void Model::SetPosition(Model* model, float x, float y, float z) {
    if (!model) return;
    model->position = Vector3{x, y, z};
    model->dirty = 1;
}

void Model::SetAngle(Model* model, float pitch, float yaw, float roll) {
    if (!model) return;
    model->angle = Vector3{pitch, yaw, roll};
    model->dirty = 1;
}

void Model::SetScale(Model* model, float s) { SetScale3(model, s, s, s); }

void Model::SetScale3(Model* model, float x, float y, float z) {
    if (!model) return;
    model->scale = Vector3{x, y, z};
    model->dirty = 1;
}

void Model::SetMotion(Model* model, int n) {
    if (!model || n < 0 || n >= MOTION_COUNT) return;
    if (model->motionStart[n] == MOTION_NONE) return;
    model->params[PARAM_CURRENT_MOTION] = (uint8_t)n;
    model->frame = model->motionStart[n];
    model->dirty = 1;
    // Runs last because the word at the first frame may itself set a parameter, slot 10 included.
    ArriveAtFrame(model);
}

int Model::GetMotion(const Model* model) { return model ? model->params[PARAM_CURRENT_MOTION] : -1; }

int Model::GetParam(const Model* model, int index) {
    if (!model || index < 0 || index >= MODEL_PARAM_COUNT) return 0;
    return model->params[index];
}

void Model::SetParam(Model* model, int index, int value) {
    if (!model || index < 0 || index >= MODEL_PARAM_COUNT) return;
    model->params[index] = (uint8_t)value;
}

void Model::AdvanceFrame(Model* model) {
    // A model without a frame table has nowhere to step to.
    if (!model || model->frameCount == 0 || !model->frameTable) return;
    uint32_t old = model->frame;
    // A frame outside the table (written by game code, or reached by a jump
    // past the end) reads as an advance and so wraps back to frame 0.
    uint16_t word = GetFrameWord(model, model->frame);
    // The parameter was already set on arrival, so here the word just means one step forward. This
    // comes before the jump tests, which would otherwise take it for a motion or a frame number.
    if (word & FRAME_SET_PARAM) word = FRAME_ADVANCE;
    if (word == FRAME_ADVANCE) {
        model->frame++;
        if (model->frame >= model->frameCount) model->frame = 0;
    } else if (word & FRAME_GOTO_MOTION) {
        SetMotion(model, word & 0xFF);
    } else {
        // A word that holds its own frame number freezes the animation: the frame does not change
        // and the model is not marked dirty.
        model->frame = word;
    }
    if (model->frame != old) model->dirty = 1;
    ArriveAtFrame(model);
}

void Model::Update(Model* model) {
    if (!model) return;
    if (model->dirty) BuildWorldMatrix(&model->world, &model->position, &model->angle, &model->scale);
    if (model->kind == MODEL_KIND_SKINNED) {
        Mesh* mesh = GetModelMesh(model, 0);
        if (mesh) {
            SampleMotion(model);
            UpdateSkin(mesh);
        }
    } else if (model->kind == MODEL_KIND_PARTS) {
        for (int32_t i = 0; i < model->partCount; i++) UpdatePart(model, i);
        model->lastFrame = model->frame;
    }
    // Cleared last, since UpdatePart rebuilds part matrices while the mark is set.
    model->dirty = 0;
}

void Model::Draw(Model* model) {
    if (!model) return;
    if (model->dirty) Update(model);
    if (model->kind == MODEL_KIND_SKINNED) {
        Mesh* mesh = GetModelMesh(model, 0);
        if (mesh && mesh->d3dxMesh) {
            Matrix own;
            BuildWorldMatrix(&own, &mesh->position, &mesh->angle, &mesh->scale);
            // Here the model's world is the left factor and the mesh's own transform the right,
            // the reverse of the local-times-parent order in UpdatePart.
            MatrixMultiply(&mesh->world, &model->world, &own);
            Mesh::DrawSkinned(mesh);
        }
        model->lastFrame = model->frame;
    } else if (model->kind == MODEL_KIND_PARTS) {
        // A value left by the last model drawn must not leak into this one; within a model it
        // holds until the next value part.
        partAlpha = ALPHA_KEEP;
        for (int32_t i = 0; i < model->partCount; i++) {
            if (UpdatePart(model, i) != 1) continue;
            if (Mesh* mesh = GetModelMesh(model, model->parts[i].meshIndex)) Mesh::Draw(mesh, BLEND_ALPHA, partAlpha);
        }
        model->lastFrame = model->frame;
    }
}

// Returns 1 for a visible part that Draw may go on to draw. Value and camera parts act through
// side effects and return 0, as does a part with no key for the frame.
int Model::UpdatePart(Model* model, int index) {
    if (!model || !model->parts || index < 0 || index >= model->partCount) return 0;
    ModelPart& part = model->parts[index];
    if (model->frame >= part.keyCount || !part.keys) return 0;
    const PartKey& key = part.keys[model->frame];
    if (part.type == MODEL_PART_VALUE) {
        partAlpha = key.value;
        return 0;
    }
    if (part.type == MODEL_PART_CAMERA) {
        SetCamera(key.position.x * model->scale.x, key.position.y * model->scale.y, key.position.z * model->scale.z,
                  key.angle.x, key.angle.y, key.angle.z);
        return 0;
    }
    Mesh* mesh = GetModelMesh(model, part.meshIndex);
    if (part.meshIndex != -1 && !mesh) return 0;
    if (!(key.flags & 1)) return 0;
    // Rebuilt when the frame changed, which needs another key, or when the model is dirty, which
    // may have moved its world matrix.
    if (model->frame != model->lastFrame || model->dirty) {
        part.position = key.position;
        part.angle = key.angle;
        part.scale = key.scale;
        Matrix local;
        BuildWorldMatrix(&local, &part.position, &part.angle, &part.scale);
        bool hasParent = part.parent >= 0 && part.parent < model->partCount && part.parent != index;
        const Matrix& parent = hasParent ? model->parts[part.parent].matrix : model->world;
        MatrixMultiply(&part.matrix, &local, &parent);
    }
    // Set on each successful call because several parts may name the same mesh, and Draw uses it
    // right after this.
    if (mesh) mesh->world = part.matrix;
    return 1;
}

void Model::SetMesh(Model* model, int index, Mesh* mesh) {
    if (!model || !model->meshes || index < 0 || index >= model->meshCount) return;
    if (model->meshes[index] != mesh) FreeMesh(model->meshes[index]);
    model->meshes[index] = mesh;
}

Mesh* GetModelMesh(const Model* model, int index) {
    if (!model || !model->meshes || index < 0 || index >= model->meshCount) return nullptr;
    return model->meshes[index];
}

const Matrix* GetModelBoneCombined(const Model* model, int bone) { return GetBoneCombined(GetModelMesh(model, 0), bone); }

Matrix* GetModelBoneWorld(Matrix* out, const Model* model, int bone) {
    if (!model) return MatrixIdentity(out);
    return MatrixMultiply(out, GetModelBoneCombined(model, bone), &model->world);
}

GfxMaterial* GetModelMaterial(const Model* model, int index) { return GetMeshMaterial(GetModelMesh(model, 0), index); }

void SetModelMaterialAmbient(Model* model, int index, float red, float green, float blue) {
    SetMeshMaterialAmbient(GetModelMesh(model, 0), index, red, green, blue);
}
