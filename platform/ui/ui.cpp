#include "platform/ui/ui.h"

#include "platform/gfx/device.h"
#include "platform/gfx/text_font.h"
#include "platform/input/input_devices.h"
#include "platform/os/sjis.h"
#include "platform/os/window.h"
#include "resources/window_resources.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The templates' font, "MS Shell Dlg" at 8 points, is 13 pixels high on a
// 96 dpi screen; its dialog units are a quarter of its 6-pixel average
// character width across and an eighth of its height down.
const float FONT_PIXELS = 13.0f;
const float UNIT_X = 6.0f / 4.0f;
const float UNIT_Y = 13.0f / 8.0f;
const int EDIT_BYTES = 256;  // UTF-8 bytes an edit field holds

struct ControlState {
    const DialogControl* control = nullptr;
    std::string text;  // UTF-8: statics, marks, the labels
    char edit[EDIT_BYTES] = {};
    bool checked = false;
    int minimum = 0, maximum = 100, position = 0;
    UiRect rect;
};

}  // namespace

struct UiDialog {
    uint64_t serial = 0;
    int windowNumber = 0;  // the lowest that no other open dialog holds
    const DialogTemplate* source = nullptr;
    UiDialog* owner = nullptr;
    DialogProcedure procedure = nullptr;
    int value = 0;
    std::vector<ControlState> controls;
    std::string windowName;
    ImVec2 firstPosition;
    bool appeared = false;
    UiRect rect;
};

namespace {

struct MenuRect {
    std::string text;  // as in the template
    UiRect rect;
};

struct UiState {
    bool running = false;
    PlatformWindow* window = nullptr;
    const MenuTemplate* menu = nullptr;
    std::string fontFile;
    std::vector<std::unique_ptr<UiDialog>> dialogs;  // in the order they were opened
    uint64_t nextSerial = 1;
    int opened = 0;
    bool menuOpen = false;
    bool closeMenu = false;
    UiDialog* front = nullptr;
    std::vector<MenuRect> menuRects;
    // The mouse as the window's events left it; a press shorter than a frame
    // still reads as down for one frame, so no click is lost.
    float mouseX = -1.0f, mouseY = -1.0f;
    bool mouseSeen = false;
    bool mouseDown = false;
    bool mousePressLatched = false;
};

UiState ui;
bool fontsBuilt = false;
bool glBackendStale = false;

UiDialog* FindBySerial(uint64_t serial) {
    for (auto& d : ui.dialogs)
        if (d->serial == serial) return d.get();
    return nullptr;
}

ControlState* FindControl(UiDialog* dialog, int id) {
    if (!dialog || id == CONTROL_NO_ID) return nullptr;
    for (ControlState& c : dialog->controls)
        if (c.control->id == id) return &c;
    return nullptr;
}

// "ロード(&L)" is shown as "ロード(L)"; "&&" stands for one "&".
std::string WithoutAccessMarks(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '&') {
            if (p[1] == '&') out += '&', ++p;
            continue;
        }
        out += *p;
    }
    return out;
}

int64_t DeliverToDialog(uint64_t receiver, uint32_t message, uint64_t wParam, int64_t lParam) {
    UiDialog* dialog = FindBySerial(receiver);
    if (!dialog || !dialog->procedure) return 0;
    return dialog->procedure(dialog, message, wParam, lParam);
}

void PostToDialog(UiDialog* dialog, uint32_t message, uint64_t wParam, int64_t lParam) {
    PostReceiverMessage(DeliverToDialog, dialog->serial, message, wParam, lParam);
}

bool HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        ui.mouseX = (float)event.motion.x;
        ui.mouseY = (float)event.motion.y;
        ui.mouseSeen = true;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        ui.mouseX = (float)event.button.x;
        ui.mouseY = (float)event.button.y;
        ui.mouseSeen = true;
        if (event.button.button == SDL_BUTTON_LEFT) {
            ui.mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            if (ui.mouseDown) ui.mousePressLatched = true;
        }
        return true;
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        ImGui_ImplSDL2_ProcessEvent(&event);
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A pulled-down menu has the keyboard to itself, as a menu's own
        // loop would: Escape closes the menu, not the game.
        if (ui.menuOpen) {
            if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) ui.closeMenu = true;
            return true;
        }
        ImGui_ImplSDL2_ProcessEvent(&event);
        return false;
    case SDL_WINDOWEVENT:
        // The game sees these too: the message loop turns Escape into a close
        // request unless a dialog has the focus.
        ImGui_ImplSDL2_ProcessEvent(&event);
        return false;
    default:
        return false;
    }
}

void AddTemplateCharacters(ImFontGlyphRangesBuilder* builder) {
    int count = 0;
    const DialogTemplate* const* all = AllDialogTemplates(&count);
    for (int i = 0; i < count; ++i) {
        builder->AddText(all[i]->title);
        for (int c = 0; c < all[i]->controlCount; ++c) builder->AddText(all[i]->controls[c].text);
    }
    if (const MenuTemplate* menu = FindMenuTemplate(MAIN_MENU_RESOURCE)) {
        for (int p = 0; p < menu->popupCount; ++p) {
            builder->AddText(menu->popups[p].text);
            for (int i = 0; i < menu->popups[p].itemCount; ++i) builder->AddText(menu->popups[p].items[i].text);
        }
    }
    builder->AddText("※");
}

// One context for the whole run: the font atlas is rasterised once and each
// new GL context only uploads it again.
bool EnsureContext() {
    if (!ImGui::GetCurrentContext()) {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        ImGui::StyleColorsLight();
        ImGuiStyle& style = ImGui::GetStyle();
        style.DisplaySafeAreaPadding = ImVec2(0, 0);
        style.WindowRounding = 0;
        style.WindowPadding = ImVec2(0, 0);
    }
    if (fontsBuilt) return true;
    const DialogTemplate* any = FindDialogTemplate("HELP");
    ui.fontFile = FindFontFile(any ? any->fontName : "MS Shell Dlg");
    if (ui.fontFile.empty()) return false;
    ImGuiIO& io = ImGui::GetIO();
    static ImVector<ImWchar> ranges;
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesJapanese());
    AddTemplateCharacters(&builder);
    builder.BuildRanges(&ranges);
    if (!io.Fonts->AddFontFromFileTTF(ui.fontFile.c_str(), FONT_PIXELS, nullptr, ranges.Data)) return false;
    if (!io.Fonts->Build()) return false;
    fontsBuilt = true;
    return true;
}

int TopStrip() { return MenuBarHeight(); }

const PresentOverlay OVERLAY = {TopStrip, DrawUiFrame};

void SetTextInput(bool on) {
    if (on == (SDL_IsTextInputActive() == SDL_TRUE)) return;
    if (on) SDL_StartTextInput();
    else SDL_StopTextInput();
}

// --- the menu bar ---

void BuildMenuBar() {
    ui.menuRects.clear();
    if (!ImGui::BeginMainMenuBar()) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    for (int p = 0; p < ui.menu->popupCount; ++p) {
        const MenuPopupTemplate& popup = ui.menu->popups[p];
        std::string label = WithoutAccessMarks(popup.text);
        ImVec2 at = ImGui::GetCursorScreenPos();
        ImVec2 size = ImGui::CalcTextSize(label.c_str());
        ui.menuRects.push_back({popup.text, {at.x, 0.0f, size.x + style.ItemSpacing.x, ImGui::GetFrameHeight()}});
        if (!ImGui::BeginMenu(label.c_str())) continue;
        ui.menuOpen = true;
        for (int i = 0; i < popup.itemCount; ++i) {
            const MenuItemTemplate& item = popup.items[i];
            if (item.separatorBefore) ImGui::Separator();
            std::string text = WithoutAccessMarks(item.text);
            bool chosen = ImGui::MenuItem(text.c_str());
            ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
            ui.menuRects.push_back({item.text, {min.x, min.y, max.x - min.x, max.y - min.y}});
            if (chosen && ui.window) PostWindowMessage(ui.window, MSG_COMMAND, (uint64_t)item.id, 0);
        }
        ImGui::EndMenu();
    }
    ImGui::EndMainMenuBar();
}

// --- the dialogs ---

ImVec2 Pixels(float x, float y) { return ImVec2(x * UNIT_X, y * UNIT_Y); }

void Remember(ControlState* c) {
    ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    c->rect = {min.x, min.y, max.x - min.x, max.y - min.y};
}

void BuildControl(UiDialog* dialog, ControlState* c, ImVec2 origin) {
    const DialogControl& t = *c->control;
    ImVec2 at = ImVec2(origin.x + t.x * UNIT_X, origin.y + t.y * UNIT_Y);
    ImVec2 size = Pixels((float)t.width, (float)t.height);
    ImGui::SetCursorScreenPos(at);
    ImGui::PushID(&t);
    switch (t.kind) {
    case CONTROL_STATIC:
    case CONTROL_MARK:
        ImGui::TextUnformatted(c->text.c_str());
        Remember(c);
        c->rect.width = size.x;
        break;
    case CONTROL_FRAME: {
        ImDrawList* draw = ImGui::GetWindowDrawList();
        float half = FONT_PIXELS / 2.0f;
        ImU32 line = ImGui::GetColorU32(ImGuiCol_Border);
        draw->AddRect(ImVec2(at.x, at.y + half), ImVec2(at.x + size.x, at.y + size.y), line);
        ImVec2 caption = ImGui::CalcTextSize(c->text.c_str());
        ImVec2 textAt(at.x + 6.0f, at.y);
        draw->AddRectFilled(ImVec2(textAt.x - 2.0f, at.y), ImVec2(textAt.x + caption.x + 2.0f, at.y + caption.y),
                            ImGui::GetColorU32(ImGuiCol_WindowBg));
        draw->AddText(textAt, ImGui::GetColorU32(ImGuiCol_Text), c->text.c_str());
        c->rect = {at.x, at.y, size.x, size.y};
        break;
    }
    case CONTROL_EDIT:
        ImGui::SetNextItemWidth(size.x);
        ImGui::InputText("##edit", c->edit, sizeof c->edit);
        Remember(c);
        break;
    case CONTROL_CHECK:
        if (ImGui::Checkbox(c->text.c_str(), &c->checked)) PostToDialog(dialog, MSG_COMMAND, (uint64_t)t.id, 0);
        Remember(c);
        break;
    case CONTROL_BUTTON:
        if (ImGui::Button(c->text.c_str(), size)) PostToDialog(dialog, MSG_COMMAND, (uint64_t)t.id, 0);
        Remember(c);
        break;
    case CONTROL_TRACKBAR:
        ImGui::SetNextItemWidth(size.x);
        if (ImGui::SliderInt("##track", &c->position, c->minimum, c->maximum, ""))
            PostToDialog(dialog, MSG_TRACKBAR, (uint64_t)t.id, c->position);
        Remember(c);
        break;
    }
    ImGui::PopID();
}

void BuildDialog(UiDialog* dialog) {
    const DialogTemplate& t = *dialog->source;
    float titleBar = ImGui::GetFrameHeight();
    ImVec2 content = Pixels((float)t.width, (float)t.height);
    if (!dialog->appeared) {
        ImGui::SetNextWindowPos(dialog->firstPosition);
        dialog->appeared = true;
    }
    ImGui::SetNextWindowSize(ImVec2(content.x, content.y + titleBar));
    bool open = true;
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                             ImGuiWindowFlags_NoScrollWithMouse;
    if (ImGui::Begin(dialog->windowName.c_str(), &open, flags)) {
        ImVec2 origin = ImGui::GetWindowPos();
        origin.y += titleBar;
        for (ControlState& c : dialog->controls) BuildControl(dialog, &c, origin);
        ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        dialog->rect = {pos.x, pos.y, size.x, size.y};
        // Keeps the window's size what the template says.
        ImGui::SetCursorScreenPos(origin);
        ImGui::Dummy(ImVec2(1, 1));
    }
    ImGui::End();
    // The close box asks the dialog procedure; the dialog stays until it
    // closes it.
    if (!open) PostToDialog(dialog, MSG_CLOSE_BOX, 0, 0);
}

ImGuiWindow* WindowOf(UiDialog* dialog) { return ImGui::FindWindowByName(dialog->windowName.c_str()); }

int DisplayIndex(ImGuiWindow* window) {
    ImGuiContext& g = *GImGui;
    for (int i = 0; i < g.Windows.Size; ++i)
        if (g.Windows[i] == window) return i;
    return -1;
}

// An owned dialog is always in front of its owner, whichever of them took the
// focus last.
void KeepOwnedInFront() {
    for (int pass = 0; pass < 64; ++pass) {
        bool moved = false;
        for (auto& d : ui.dialogs) {
            if (!d->owner) continue;
            ImGuiWindow* mine = WindowOf(d.get());
            ImGuiWindow* owner = WindowOf(d->owner);
            if (!mine || !owner) continue;
            if (DisplayIndex(mine) < DisplayIndex(owner)) {
                ImGui::BringWindowToDisplayFront(mine);
                moved = true;
            }
        }
        if (!moved) break;
    }
}

void UpdateFocus() {
    ImGuiContext& g = *GImGui;
    ImGuiWindow* focused = g.NavWindow ? g.NavWindow->RootWindow : nullptr;
    ui.front = nullptr;
    for (auto& d : ui.dialogs)
        if (focused && WindowOf(d.get()) == focused) ui.front = d.get();
    dialogHasFocus = ui.front ? 1 : 0;
}

}  // namespace

bool InitUi(PlatformWindow* window, const MenuTemplate* menu) {
    if (ui.running) ShutdownUi();
    SDL_Window* sdl = GetSdlWindow(window);
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!sdl || !context) return false;
    // SDL starts with text input on, which would hand game keys to an input
    // method; it runs only while an edit field is typed in.
    SDL_StopTextInput();
    if (!EnsureContext()) {
        std::fprintf(stderr, "The window menu has no font: fontconfig found no Japanese face.\n");
        return false;
    }
    if (!ImGui_ImplSDL2_InitForOpenGL(sdl, context)) return false;
    if (glBackendStale) {
        // Its objects went with the last context; make them anew in this one.
        ImGui_ImplOpenGL3_CreateDeviceObjects();
        glBackendStale = false;
    } else if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        ImGui_ImplSDL2_Shutdown();
        return false;
    }
    ui.running = true;
    ui.window = window;
    ui.menu = menu;
    ui.menuOpen = false;
    ui.front = nullptr;
    ui.mouseSeen = ui.mouseDown = ui.mousePressLatched = false;
    SetRawEventHook(HandleEvent);
    SetPresentOverlay(&OVERLAY);
    return true;
}

void ShutdownUi() {
    if (!ui.running) return;
    SetPresentOverlay(nullptr);
    SetRawEventHook(nullptr);
    ui.dialogs.clear();
    ui.menuRects.clear();
    ui.front = nullptr;
    ui.menuOpen = ui.closeMenu = false;
    dialogHasFocus = 0;
    // The window procedure shuts the interface down while the window and its
    // context still stand; if they have gone already, the GL objects went
    // with them and the renderer is set up again at the next InitUi.
    if (IsPlatformWindowAlive(ui.window) && SDL_GL_GetCurrentContext()) ImGui_ImplOpenGL3_Shutdown();
    else glBackendStale = true;
    ImGui_ImplSDL2_Shutdown();
    SDL_StopTextInput();
    ui.running = false;
    ui.window = nullptr;
}

bool IsUiRunning() { return ui.running; }

int CountUiWindows() { return ui.running ? GImGui->Windows.Size : 0; }

int MenuBarHeight() {
    if (!ui.running || !ui.menu || IsWindowFullScreen(ui.window)) return 0;
    return (int)std::ceil(FONT_PIXELS + 2.0f * ImGui::GetStyle().FramePadding.y);
}

bool IsMenuOpen() { return ui.running && ui.menuOpen; }

const char* UiFontFile() { return ui.fontFile.c_str(); }

UiDialog* OpenDialog(const DialogTemplate* dialogTemplate, UiDialog* owner, DialogProcedure procedure) {
    if (!ui.running || !dialogTemplate) return nullptr;
    auto dialog = std::make_unique<UiDialog>();
    dialog->serial = ui.nextSerial++;
    dialog->source = dialogTemplate;
    dialog->owner = owner;
    dialog->procedure = procedure;
    // ImGui keeps every window it has seen for the life of its context, and
    // counts their focus order in a short: a name of its own for each copy
    // would pile up windows until that count runs over. A copy takes the
    // lowest number no open dialog holds, so the names stay as few as the
    // dialogs open at once, however often they are opened.
    dialog->windowNumber = 1;
    while (std::any_of(ui.dialogs.begin(), ui.dialogs.end(),
                       [&](const auto& d) { return d->windowNumber == dialog->windowNumber; }))
        ++dialog->windowNumber;
    dialog->windowName = std::string(dialogTemplate->title) + "##dialog" + std::to_string(dialog->windowNumber);
    for (int i = 0; i < dialogTemplate->controlCount; ++i) {
        ControlState c;
        c.control = &dialogTemplate->controls[i];
        if (c.control->kind != CONTROL_MARK) c.text = c.control->text;
        dialog->controls.push_back(std::move(c));
    }
    // Cascaded: a dialog a little below and right of its owner, the main
    // window's dialogs down from the menu bar.
    float step = 18.0f * (float)(ui.opened++ % 8);
    ImVec2 at(24.0f + step, (float)MenuBarHeight() + 16.0f + step);
    if (owner) at = ImVec2(owner->rect.x + 24.0f, owner->rect.y + 24.0f);
    int windowW = 640, windowH = 480;
    if (SDL_Window* sdl = GetSdlWindow(ui.window)) SDL_GetWindowSize(sdl, &windowW, &windowH);
    float width = dialogTemplate->width * UNIT_X, height = dialogTemplate->height * UNIT_Y + 20.0f;
    at.x = std::max(0.0f, std::min(at.x, (float)windowW - width));
    at.y = std::max((float)MenuBarHeight(), std::min(at.y, (float)windowH - height));
    dialog->firstPosition = at;
    UiDialog* handle = dialog.get();
    ui.dialogs.push_back(std::move(dialog));
    if (procedure) procedure(handle, MSG_INIT_DIALOG, 0, 0);
    return FindBySerial(handle->serial) ? handle : nullptr;
}

void CloseDialog(UiDialog* dialog) {
    auto it = std::find_if(ui.dialogs.begin(), ui.dialogs.end(), [&](const auto& d) { return d.get() == dialog; });
    if (it == ui.dialogs.end()) return;
    for (auto& d : ui.dialogs)
        if (d->owner == dialog) d->owner = dialog->owner;
    if (ui.front == dialog) ui.front = nullptr;
    ui.dialogs.erase(it);
}

const DialogTemplate* GetDialogTemplate(UiDialog* dialog) { return dialog ? dialog->source : nullptr; }

void SetDialogValue(UiDialog* dialog, int value) {
    if (dialog) dialog->value = value;
}

int GetDialogValue(UiDialog* dialog) { return dialog ? dialog->value : 0; }

bool HasDialogItem(UiDialog* dialog, int id) { return FindControl(dialog, id) != nullptr; }

namespace {

void SetUtf8Text(ControlState* c, const std::string& utf8) {
    if (c->control->kind == CONTROL_EDIT) {
        // Cut at a character boundary if it does not fit.
        size_t n = utf8.size();
        if (n > sizeof c->edit - 1) {
            n = sizeof c->edit - 1;
            while (n > 0 && ((unsigned char)utf8[n] & 0xC0) == 0x80) --n;
        }
        std::memcpy(c->edit, utf8.data(), n);
        c->edit[n] = 0;
    } else {
        c->text = utf8;
    }
}

}  // namespace

void SetDialogItemText(UiDialog* dialog, int id, const char* sjis) {
    if (ControlState* c = FindControl(dialog, id)) SetUtf8Text(c, SjisToUtf8(sjis ? sjis : ""));
}

void TypeDialogItemText(UiDialog* dialog, int id, const char* utf8) {
    if (ControlState* c = FindControl(dialog, id)) SetUtf8Text(c, utf8 ? utf8 : "");
}

int GetDialogItemText(UiDialog* dialog, int id, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    ControlState* c = FindControl(dialog, id);
    if (!c) return 0;
    std::string sjis = Utf8ToSjisOmitting(c->control->kind == CONTROL_EDIT ? std::string(c->edit) : c->text);
    size_t n = 0;
    while (n < sjis.size()) {
        size_t step = IsSjisLeadByte((unsigned char)sjis[n]) ? 2 : 1;
        if (n + step > (size_t)size - 1 || n + step > sjis.size()) break;
        n += step;
    }
    std::memcpy(buffer, sjis.data(), n);
    buffer[n] = 0;
    return (int)n;
}

void CheckDialogButton(UiDialog* dialog, int id, int checked) {
    if (ControlState* c = FindControl(dialog, id)) c->checked = checked != 0;
}

int IsDialogButtonChecked(UiDialog* dialog, int id) {
    ControlState* c = FindControl(dialog, id);
    return c && c->checked ? 1 : 0;
}

void SetTrackbarRange(UiDialog* dialog, int id, int minimum, int maximum) {
    ControlState* c = FindControl(dialog, id);
    if (!c || maximum < minimum) return;
    c->minimum = minimum;
    c->maximum = maximum;
    c->position = std::clamp(c->position, minimum, maximum);
}

void SetTrackbarPosition(UiDialog* dialog, int id, int position) {
    if (ControlState* c = FindControl(dialog, id)) c->position = std::clamp(position, c->minimum, c->maximum);
}

int GetTrackbarPosition(UiDialog* dialog, int id) {
    ControlState* c = FindControl(dialog, id);
    return c ? c->position : 0;
}

bool AnyDialogHasFocus() { return ui.front != nullptr; }

bool IsTextInputActive() { return SDL_IsTextInputActive() == SDL_TRUE; }

void DrawUiFrame(int, int) {
    if (!ui.running) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    if (ui.mouseSeen) io.MousePos = ImVec2(ui.mouseX, ui.mouseY);
    io.MouseDown[0] = ui.mouseDown || ui.mousePressLatched;
    io.MouseDown[1] = io.MouseDown[2] = false;
    ui.mousePressLatched = false;
    ImGui::NewFrame();
    if (ui.closeMenu && GImGui->OpenPopupStack.Size > 0) ImGui::ClosePopupToLevel(0, true);
    ui.closeMenu = false;

    ui.menuOpen = false;
    if (ui.menu && !IsWindowFullScreen(ui.window)) BuildMenuBar();
    else ui.menuRects.clear();
    // Building only posts messages, so the list does not change meanwhile.
    for (auto& d : ui.dialogs) BuildDialog(d.get());
    KeepOwnedInFront();
    ImGui::Render();
    UpdateFocus();

    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    SetTextInput(io.WantTextInput);
}

int CountOpenDialogs(const char* templateName) {
    int n = 0;
    for (auto& d : ui.dialogs)
        if (!templateName || std::strcmp(d->source->name, templateName) == 0) ++n;
    return n;
}

UiDialog* FindOpenDialog(const char* templateName, int index) {
    for (auto& d : ui.dialogs)
        if (!templateName || std::strcmp(d->source->name, templateName) == 0)
            if (index-- == 0) return d.get();
    return nullptr;
}

UiDialog* FrontDialog() { return ui.front; }

UiDialog* GetDialogOwner(UiDialog* dialog) { return dialog ? dialog->owner : nullptr; }

bool FindMenuRect(const char* text, UiRect* rect) {
    for (const MenuRect& m : ui.menuRects)
        if (m.text == text) {
            if (rect) *rect = m.rect;
            return true;
        }
    return false;
}

bool FindDialogItemRect(UiDialog* dialog, int id, UiRect* rect) {
    ControlState* c = FindControl(dialog, id);
    if (!c || c->rect.width <= 0) return false;
    if (rect) *rect = c->rect;
    return true;
}

bool FindDialogRect(UiDialog* dialog, UiRect* rect) {
    if (!dialog || dialog->rect.width <= 0) return false;
    if (rect) *rect = dialog->rect;
    return true;
}
