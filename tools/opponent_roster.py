#!/usr/bin/env python3
"""Writes the opponent roster as a compiled-in C++ table.

Usage: opponent_roster.py DESIGN_MARKDOWN OUTPUT_CPP

The roster of ready-made opponents (36 arena opponents, 0 to 35, and three
mission rivals, -3 to -1) is kept as a markdown table in the game's design
document, beside the parts catalogues. This script reads it with the
catalogue script's table reader and writes one C++ row per entry, so that
nobody retypes the part ids, paint values and thresholds. Texts are written
as Shift-JIS (code page 932) bytes; the UTF-8 original stands in a comment.

The table names, for every arena opponent, the catalogue entry that its
reward bit opens. The script looks that entry up in the reward category's
catalogue and refuses a row whose category and bit do not open it, so a
mistyped bit cannot hand out the wrong part.

The document leaves the descriptions to us: the lines below are ours.
"""

import re
import sys

import catalogue_tables as tables

FIRST_INDEX = -3
LAST_INDEX = 35

PART_COLUMNS = ["legs", "body", "head", "R arm", "L arm", "booster", "R wpn", "L wpn"]
PAINT_COLUMNS = ["paint area 1 r, g, b", "area 2 r, g, b", "area 3 r, g, b"]
PERSONALITY_COLUMNS = ["melee", "jump", "fire", "move", "turn"]

# One line per arena opponent, and the one line the three rivals share.
RIVAL_DESCRIPTION = "作戦区域に現れた正体不明の機体。油断は禁物だ"
ARENA_DESCRIPTIONS = [
    "動かない練習用の標的。まずは操作に慣れよう",
    "重装甲の戦車型で真っ向から押してくる",
    "アリーナに上がったばかりの新人",
    "左右で異なる武器を使い分ける機体",
    "軽快に跳ね回り距離を詰めてくる",
    "多脚で壁際を這い回る",
    "勇気はないが腕は確か",
    "重い装甲で守りを固め、火力で押し切る",
    "二刀の剣で斬りかかる剣士",
    "試作機の一号機。動きに癖がある",
    "中距離からの撃ち合いを好む",
    "静かに近づき一撃を狙う",
    "高出力の機体で一気に攻め立てる",
    "格闘戦に持ち込もうとする",
    "二本の刃で舞うように戦う",
    "頭部を持たない奇妙な機体",
    "機動力を生かして撹乱する",
    "遠くから狙いすまして撃ってくる",
    "深く踏み込んで斬り込んでくる",
    "出自の知れない謎の挑戦者",
    "圧倒的な火力で正面から攻める",
    "古い機体を使い続ける老練な乗り手",
    "素早い射撃で距離を保つ",
    "獣のように襲いかかる",
    "正義を名乗るチームの代表機",
    "鎌のような腕で切り裂く",
    "雷のような猛攻を仕掛ける",
    "長い腕で間合いを制する",
    "隠密作戦用の特殊機体",
    "空中から攻撃を仕掛ける",
    "荒々しい攻めで押し込んでくる",
    "狙った獲物は逃さない狙撃手",
    "数で押す戦い方を好む",
    "試作機の二号機。守りが堅い",
    "がむしゃらに突っ込んでくる",
    "アリーナの頂点に立つ王者",
]


def fail(message):
    sys.exit("opponent_roster: " + message)


def parse_float(text):
    if not re.fullmatch(r"-?\d+(\.\d+)?", text):
        fail("not a number: " + text)
    return text


def parse_int(text):
    if not re.fullmatch(r"-?\d+", text):
        fail("not an integer: " + text)
    return int(text)


class Opponent:
    def __init__(self, cells):
        self.index = parse_int(cells["n"])
        names = tables.quoted(cells["name"])
        if len(names) != 1:
            fail("entry %d has %d names" % (self.index, len(names)))
        self.name = names[0]
        self.parts = [parse_int(cells[c]) for c in PART_COLUMNS]
        self.paint = []
        for column in PAINT_COLUMNS:
            colour = [p.strip() for p in cells[column].split(",")]
            if len(colour) != 3:
                fail("entry %d: not a colour: %s" % (self.index, cells[column]))
            self.paint.extend(parse_float(p) for p in colour)
        self.personality = [parse_int(cells[c]) for c in PERSONALITY_COLUMNS]
        for value in self.personality:
            if not 0 <= value <= 100:
                fail("entry %d: threshold %d outside 0 to 100" % (self.index, value))
        self.reward = None
        self.unlocks = None
        reward = [cells["reward category"], cells["reward bits"], cells["unlocks"]]
        if self.index >= 0:
            if "-" in reward:
                fail("arena entry %d has no reward" % self.index)
            category = parse_int(reward[0])
            if not re.fullmatch(r"0x[0-9A-Fa-f]+", reward[1]):
                fail("entry %d: reward bits %s" % (self.index, reward[1]))
            self.reward = (category, int(reward[1], 16))
            self.unlocks = tables.quoted(reward[2])[0]
        elif reward != ["-", "-", "-"]:
            fail("rival %d has a reward" % self.index)


def read_catalogues(lines, text):
    """The eight catalogues in PartCategory order."""
    right_arms, left_arms = tables.read_arms(lines, text)
    right_weapons, left_weapons = tables.read_weapons(lines, text)
    return [tables.read_legs(lines, text), tables.read_body(lines), tables.read_head(lines, text),
            right_arms, left_arms, tables.read_booster(lines), right_weapons, left_weapons]


def check_reward(opponent, catalogues):
    category, bits = opponent.reward
    if not 0 <= category < len(catalogues):
        fail("entry %d: reward category %d" % (opponent.index, category))
    named = [e for e in catalogues[category] if e.name == opponent.unlocks]
    if not named:
        fail("entry %d: category %d has no entry %s" % (opponent.index, category, opponent.unlocks))
    for entry in named:
        word, bit = entry.unlock
        if word == category and bits == 1 << bit:
            return
    fail("entry %d: bits 0x%x of word %d do not open %s" % (opponent.index, bits, category, opponent.unlocks))


def read_roster(lines, text):
    header, rows = tables.find_table(lines, ["n", "name", "legs", "body"])
    roster = [Opponent(dict(zip(header, row))) for row in rows]
    if [o.index for o in roster] != list(range(FIRST_INDEX, LAST_INDEX + 1)):
        fail("the roster is not entries %d to %d in order" % (FIRST_INDEX, LAST_INDEX))
    catalogues = read_catalogues(lines, text)
    for opponent in roster:
        if opponent.reward:
            check_reward(opponent, catalogues)
    return roster


def entry_lines(opponent, names, texts):
    if opponent.reward:
        category, bits = opponent.reward
        reward = "%d, 0x%x" % (category, bits)
    else:
        reward = "-1, 0"
    paint = ", ".join(tables.float_literal(p) for p in opponent.paint)
    return [
        "    // %d %s" % (opponent.index, opponent.name),
        "    {%s, %s," % (names[opponent.index], texts[opponent.index]),
        "     {%s}," % ", ".join(str(p) for p in opponent.parts),
        "     {%s}," % paint,
        "     {%s}, %s}," % (", ".join(str(t) for t in opponent.personality), reward),
    ]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    roster = read_roster(text.splitlines(), text)
    if len(ARENA_DESCRIPTIONS) != LAST_INDEX + 1:
        fail("%d arena descriptions for %d opponents" % (len(ARENA_DESCRIPTIONS), LAST_INDEX + 1))

    out = [
        "// Generated by tools/opponent_roster.py from the roster table of the design",
        "// document. Do not edit by hand: change the table and run it again.",
        "// Texts are Shift-JIS (code page 932) bytes; the comments show them in UTF-8.",
        '#include "game/combat/opponent_setup.h"',
        "",
        "namespace {",
        "",
    ]
    names = {}
    texts = {}
    for opponent in roster:
        constant = "name%d" % opponent.index if opponent.index >= 0 else "rivalName%d" % -opponent.index
        names[opponent.index] = constant
        out.append("const char %s[] = %s;  // %s" % (constant, tables.sjis_literal(opponent.name), opponent.name))
    out.append("")
    out.append("const char rivalText[] = %s;  // %s" % (tables.sjis_literal(RIVAL_DESCRIPTION), RIVAL_DESCRIPTION))
    for opponent in roster:
        if opponent.index < 0:
            texts[opponent.index] = "rivalText"
            continue
        line = ARENA_DESCRIPTIONS[opponent.index]
        constant = "text%d" % opponent.index
        texts[opponent.index] = constant
        out.append("const char %s[] = %s;  // %s" % (constant, tables.sjis_literal(line), line))
    out.extend([
        "",
        "}  // namespace",
        "",
        "// name, text, {legs, body, head, right arm, left arm, booster, right-hand",
        "// weapon, left-hand weapon}, {r, g, b of paint areas 1, 2 and 3},",
        "// {melee, jump, fire, move, turn}, reward category, reward bits",
        "const OpponentRosterEntry opponentRoster[OPPONENT_ROSTER_COUNT] = {",
    ])
    for opponent in roster:
        out.extend(entry_lines(opponent, names, texts))
    out.append("};")
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
