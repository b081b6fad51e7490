/*
 * Lays out the main window's menu and the game's dialogs as constant tables and hands out pointers
 * to them. Control arrays feed dialog templates, which a single table of pointers gathers; both
 * the lookup by name and the full listing read that table. The menu is built the same way, from
 * items to popups to the bar. Nothing is written after start-up and no call depends on an earlier
 * one, so the returned pointers stay good for the whole run and must not be freed.
 */
#include "resources/window_resources.h"

#include <cstring>

namespace {

// The six templates share this face and size. Dialog units follow the font, so changing either one
// rescales every box and control position below.
const char* const DIALOG_FONT = "MS Shell Dlg";
const int DIALOG_FONT_POINTS = 8;

// --- Menu 101 ---
const MenuItemTemplate SYSTEM_ITEMS[] = {
    {"ロード(&L)", MENU_LOAD, false},
    {"セーブ(&S)", MENU_SAVE, false},
    {"オプション（&O）", MENU_OPTION, false},
    {"終了(&X)", MENU_EXIT, true},
};
const MenuItemTemplate ASSEMBLE_ITEMS[] = {
    {"カラー(&C)", MENU_COLOUR, false},
    {"ネームエントリー(&N)", MENU_NAME_ENTRY, false},
};
const MenuItemTemplate HELP_ITEMS[] = {
    {"操作方法(&S)", MENU_CONTROLS_HELP, false},
};
// The item counts are written by hand. Adding or removing an item means changing the number here
// too: one too high reads past the array, one too low hides the last item.
const MenuPopupTemplate MAIN_MENU_POPUPS[] = {
    {"システム(&F)", SYSTEM_ITEMS, 4},
    {"アセンブル(&A)", ASSEMBLE_ITEMS, 2},
    {"ヘルプ(&H)", HELP_ITEMS, 1},
};
const MenuTemplate MAIN_MENU = {MAIN_MENU_RESOURCE, MAIN_MENU_POPUPS, 3};

// --- HELP: the controls, one row of action and keys each ---
#define HELP_ROW(row, action, keys) {CONTROL_STATIC, CONTROL_NO_ID, action, 14, 18 + 9 * (row), 104, 8}, \
                                    {CONTROL_STATIC, CONTROL_NO_ID, keys, 124, 18 + 9 * (row), 190, 8}
// Uses the columns of HELP_ROW but starts at 130, inside the second frame. Row 11 lands at 130 + 9
// * 11 = 229 and ends at 237, just above the frame's bottom edge at 118 + 122 = 240, so another
// row needs a taller frame and dialog.
#define BATTLE_ROW(row, action, keys) {CONTROL_STATIC, CONTROL_NO_ID, action, 14, 130 + 9 * (row), 104, 8}, \
                                      {CONTROL_STATIC, CONTROL_NO_ID, keys, 124, 130 + 9 * (row), 190, 8}
const DialogControl HELP_CONTROLS[] = {
    {CONTROL_FRAME, CONTROL_NO_ID, "アセンブル画面", 6, 6, 312, 110},
    HELP_ROW(0, "パーツカテゴリ選択", "上下キー"),
    HELP_ROW(1, "パーツ選択", "左右キー"),
    HELP_ROW(2, "パーツ装着", "Ｃキー　：　ボタン４"),
    HELP_ROW(3, "カラー選択", "Ｄ,Ｆキー　：　ボタン６(８)"),
    HELP_ROW(4, "カラーの増減", "Ａ,Ｓキー　：　ボタン５（７）"),
    HELP_ROW(5, "塗装箇所の変更", "Ｘキー　：　ボタン３"),
    HELP_ROW(6, "全体と部分の塗装切り替え", "Spaceキー　：　ボタン９"),
    HELP_ROW(7, "アセンブル終了", "Enterキー　：　ボタン１０"),
    {CONTROL_BUTTON, ID_COLOUR_SETTINGS, "カラー設定", 14, 94, 60, 14},
    {CONTROL_FRAME, CONTROL_NO_ID, "戦闘画面", 6, 118, 312, 122},
    BATTLE_ROW(0, "前進、後退", "上下キー"),
    BATTLE_ROW(1, "左右旋廻", "左右キー"),
    BATTLE_ROW(2, "左手武器使用", "Ｚキー　：　ボタン１"),
    BATTLE_ROW(3, "右手武器使用", "Ｘキー　：　ボタン４"),
    BATTLE_ROW(4, "特殊武器使用", "Ｃキー　：　ボタン３"),
    BATTLE_ROW(5, "ブースター", "方向キーまたは空中で　Ｖキー　：　ボタン２"),
    BATTLE_ROW(6, "ジャンプ", "ニュートラルで　Ｖキー　：　ボタン２"),
    BATTLE_ROW(7, "ステップブースター", "左右のキーどちらかを素早く２回"),
    BATTLE_ROW(8, "視点上下操作", "Ｄ,Ｆキー　：　ボタン６(８)"),
    BATTLE_ROW(9, "左右平行移動", "Ａ,Ｓキー　：　ボタン５（７）"),
    BATTLE_ROW(10, "画面切り替え", "Spaceキー　：　ボタン９"),
    BATTLE_ROW(11, "一時停止（カメラモード）", "Enterキー　：　ボタン１０"),
};
#undef HELP_ROW
#undef BATTLE_ROW

// --- KEY: one row per action key, its "セット" button and its mark ---
#define KEY_ROW(row, label, setId) {CONTROL_STATIC, CONTROL_NO_ID, label, 8, 10 + 16 * (row), 96, 8}, \
    {CONTROL_BUTTON, setId, "セット", 118, 8 + 16 * (row), 36, 12},                                 \
    {CONTROL_MARK, setId + 10, "", 158, 10 + 16 * (row), 12, 8}
// A KEY_ROW plus a fourth control for the direction, for actions that take two keys and so fill
// two rows with the same label.
#define KEY_SUBROW(row, label, side, setId) KEY_ROW(row, label, setId), \
    {CONTROL_STATIC, CONTROL_NO_ID, side, 96, 10 + 16 * (row), 16, 8}
// The rows follow reading order, not id order. Each mark's id is its button's id plus 10, so row 1
// pairs button 1063 with mark 1073; the ten rows use 1060 to 1069 once each, which fills 1070 to
// 1079 with marks.
const DialogControl KEY_CONTROLS[] = {
    KEY_ROW(0, "右手武器使用", 1060),
    KEY_ROW(1, "左手武器使用", 1063),
    KEY_ROW(2, "特殊武器使用", 1062),
    KEY_ROW(3, "ブースター/ジャンプ", 1061),
    KEY_SUBROW(4, "左右平行移動", "左", 1066),
    KEY_SUBROW(5, "左右平行移動", "右", 1064),
    KEY_SUBROW(6, "視点上下操作", "上", 1067),
    KEY_SUBROW(7, "視点上下操作", "下", 1065),
    KEY_ROW(8, "画面切り替え", 1068),
    KEY_ROW(9, "一時停止（カメラモード）", 1069),
    {CONTROL_BUTTON, ID_KEY_OK, "OK", 20, 172, 50, 14},
    {CONTROL_BUTTON, ID_KEY_DEFAULT, "デフォルト", 90, 172, 60, 14},
};
#undef KEY_SUBROW
#undef KEY_ROW

// --- NAME ---
const DialogControl NAME_CONTROLS[] = {
    {CONTROL_FRAME, CONTROL_NO_ID, "名前を入力してください", 6, 6, 168, 70},
    {CONTROL_STATIC, CONTROL_NO_ID, "パイロット名", 14, 18, 100, 8},
    {CONTROL_EDIT, ID_PILOT_NAME, "", 14, 28, 150, 12},
    {CONTROL_STATIC, CONTROL_NO_ID, "機体名", 14, 44, 100, 8},
    {CONTROL_EDIT, ID_MACHINE_NAME, "", 14, 54, 150, 12},
    {CONTROL_BUTTON, ID_NAME_OK, "OK", 65, 82, 50, 14},
};

// --- OPTION ---
const DialogControl OPTION_CONTROLS[] = {
    {CONTROL_CHECK, ID_CAMERA_EFFECTS, "カメラ演出", 10, 10, 160, 10},
    {CONTROL_CHECK, ID_STEP_WITH_SHOULDERS, "ステップをＬＲでする", 10, 26, 160, 10},
    {CONTROL_CHECK, ID_DUAL_ATTACK, "デュアルアタック(左右同時発射)", 10, 42, 160, 10},
    {CONTROL_BUTTON, ID_KEY_CONFIG, "キーコンフィグ", 10, 62, 70, 14},
    {CONTROL_BUTTON, ID_OK, "OK", 120, 62, 50, 14},
};

// --- SETKEY ---
const DialogControl SETKEY_CONTROLS[] = {
    {CONTROL_STATIC, CONTROL_NO_ID, "使うボタンの番号を入力して\nキー確認ボタンを押してください。", 10, 8, 160, 20},
    {CONTROL_STATIC, CONTROL_NO_ID, "ボタン", 10, 37, 28, 8},
    {CONTROL_EDIT, ID_JOY_BUTTON, "", 40, 35, 30, 12},
    {CONTROL_STATIC, CONTROL_NO_ID, "に変更", 74, 37, 30, 8},
    {CONTROL_BUTTON, ID_CHECK_JOY_BUTTON, "キー確認", 10, 56, 60, 14},
    {CONTROL_BUTTON, ID_SETKEY_OK, "OK", 116, 56, 50, 14},
};

// --- SLIDER: red, green and blue of the three paint areas ---
#define AREA(a, caption, redId)                                                   \
    {CONTROL_FRAME, CONTROL_NO_ID, caption, 6, 6 + 62 * (a), 148, 56},             \
    {CONTROL_STATIC, CONTROL_NO_ID, "R", 14, 20 + 62 * (a), 8, 8},                 \
    {CONTROL_TRACKBAR, redId, "", 24, 18 + 62 * (a), 122, 12},                     \
    {CONTROL_STATIC, CONTROL_NO_ID, "G", 14, 34 + 62 * (a), 8, 8},                 \
    {CONTROL_TRACKBAR, redId + 1, "", 24, 32 + 62 * (a), 122, 12},                 \
    {CONTROL_STATIC, CONTROL_NO_ID, "B", 14, 48 + 62 * (a), 8, 8},                 \
    {CONTROL_TRACKBAR, redId + 2, "", 24, 46 + 62 * (a), 122, 12}
// Only the red id is passed; green and blue are the next two, so area 2 gets 1006, 1007 and 1008.
// The ids in the header must stay consecutive within an area, while the gaps between areas are
// free.
const DialogControl SLIDER_CONTROLS[] = {
    AREA(0, "塗装箇所１", ID_AREA1_RED),
    AREA(1, "塗装箇所２", ID_AREA2_RED),
    AREA(2, "塗装箇所３", ID_AREA3_RED),
};
#undef AREA

// Takes the array by reference so that its length is deduced at compile time. A plain pointer
// would not compile, which keeps the control counts below in step with their arrays.
template <int N>
constexpr int Count(const DialogControl (&)[N]) { return N; }

const DialogTemplate HELP = {"HELP", "操作方法", DIALOG_FONT, DIALOG_FONT_POINTS, 324, 246, HELP_CONTROLS, Count(HELP_CONTROLS)};
const DialogTemplate KEY = {"KEY", "キーコンフィグ", DIALOG_FONT, DIALOG_FONT_POINTS, 176, 194, KEY_CONTROLS, Count(KEY_CONTROLS)};
const DialogTemplate NAME = {"NAME", "ネームエントリー", DIALOG_FONT, DIALOG_FONT_POINTS, 180, 102, NAME_CONTROLS, Count(NAME_CONTROLS)};
const DialogTemplate OPTION = {"OPTION", "オプション", DIALOG_FONT, DIALOG_FONT_POINTS, 180, 84, OPTION_CONTROLS, Count(OPTION_CONTROLS)};
const DialogTemplate SETKEY = {"SETKEY", "キー設定確認", DIALOG_FONT, DIALOG_FONT_POINTS, 176, 78, SETKEY_CONTROLS, Count(SETKEY_CONTROLS)};
const DialogTemplate SLIDER = {"SLIDER", "機体カラー設定", DIALOG_FONT, DIALOG_FONT_POINTS, 160, 192, SLIDER_CONTROLS, Count(SLIDER_CONTROLS)};

// A new template has to be added here, or it can neither be opened by name nor be listed for its
// characters.
const DialogTemplate* const DIALOGS[] = {&HELP, &KEY, &NAME, &OPTION, &SETKEY, &SLIDER};

}  // namespace

// Null for any id but 101.
const MenuTemplate* FindMenuTemplate(int resourceId) {
    return resourceId == MAIN_MENU_RESOURCE ? &MAIN_MENU : nullptr;
}

// The match is exact and case-sensitive: "KEY" is found, "key" gives null. The null test comes
// first because strcmp must not be given a null pointer.
const DialogTemplate* FindDialogTemplate(const char* name) {
    if (!name) return nullptr;
    for (const DialogTemplate* t : DIALOGS)
        if (std::strcmp(t->name, name) == 0) return t;
    return nullptr;
}

// The count may be null when the caller does not want it. It is worked out from the size of the
// table, so it follows additions by itself; the list has no null at its end, so a caller needs the
// count to know where to stop.
const DialogTemplate* const* AllDialogTemplates(int* count) {
    if (count) *count = (int)(sizeof DIALOGS / sizeof DIALOGS[0]);
    return DIALOGS;
}
