#!/usr/bin/env python3
"""Writes the option controls' data: the UI description file, the "UI"
strings tables (English, Japanese) and the control images, and for each pane
made from data (../panes/<Pane>/) the "UI" strings and images of the option
controls its interface files place.

Run it after changing a description and commit its outputs; the build only
copies them. With --check it writes nothing and fails when a committed file
differs from what it makes (a test runs that)."""
import argparse
import importlib.util
import plistlib
import struct
import sys
import zlib
from pathlib import Path
from xml.etree import ElementTree

HERE = Path(__file__).resolve().parent

# ---------------------------------------------------------------- texts ----
# key (the English text) -> Japanese text
TEXTS = {
    # main panel
    "2-Sided Printing": "両面印刷",
    "Off": "しない",
    "On": "する",
    "Long-Edge Binding": "長辺とじ",
    "Short-Edge Binding": "短辺とじ",
    "Print in Centre of Paper": "用紙の中央に印刷",
    "Colour Mode": "カラーモード",
    "Auto Colour": "自動カラー",
    "Full Colour": "フルカラー",
    "Black and White": "白黒",
    "Staple": "ステープル",
    "1 Staple, Top Left": "1箇所 左上",
    "1 Staple, Top Right": "1箇所 右上",
    "1 Staple, Bottom Left": "1箇所 左下",
    "1 Staple, Bottom Right": "1箇所 右下",
    "2 Staples, Top": "2箇所 上",
    "2 Staples, Bottom": "2箇所 下",
    "2 Staples, Left": "2箇所 左",
    "2 Staples, Right": "2箇所 右",
    "Saddle Stitch": "中とじ",
    "Saddle Stitch, Print Inside": "中とじ 内側印刷",
    "Saddle Stitch, Print Outside": "中とじ 外側印刷",
    "Punch": "パンチ",
    "Left, 2 Holes": "左 2穴",
    "Left, 3 Holes": "左 3穴",
    "Left, 4 Holes": "左 4穴",
    "Right, 2 Holes": "右 2穴",
    "Right, 3 Holes": "右 3穴",
    "Right, 4 Holes": "右 4穴",
    "Top, 2 Holes": "上 2穴",
    "Top, 3 Holes": "上 3穴",
    "Top, 4 Holes": "上 4穴",
    "Left, Multi-Hole": "左 マルチ穴",
    "Fold": "折り",
    "Bi-Fold": "二つ折り",
    "Bi-Fold, Print Inside": "二つ折り 内側印刷",
    "Bi-Fold, Print Outside": "二つ折り 外側印刷",
    "Z-Fold, Right Binding": "Z折り 右とじ",
    "Z-Fold, Left Binding": "Z折り 左とじ",
    "Output Tray": "排紙トレイ",
    "Automatically Select": "自動選択",
    "Stacker Tray": "スタッカートレイ",
    "Stacker Tray 2": "スタッカートレイ2",
    "Stacker Tray (Auto Change)": "スタッカートレイ（自動切替）",
    "Stacker Top Tray": "スタッカートップトレイ",
    "Finisher Tray": "フィニッシャートレイ",
    "Finisher Top Tray": "フィニッシャートップトレイ",
    "External Finisher": "外部フィニッシャー",
    "Offset": "オフセット",
    "Offset Each Set": "部ごとにオフセット",
    "Offset Each Job": "ジョブごとにオフセット",
    "Paper Tray": "給紙トレイ",
    "Bypass Tray": "手差しトレイ",
    "Tray 1": "トレイ1",
    "Tray 2": "トレイ2",
    "Tray 3": "トレイ3",
    "Tray 4": "トレイ4",
    "Tray A1-1": "トレイA1-1",
    "Tray A1-2": "トレイA1-2",
    "Follow System Setting": "本体設定に従う",
    "Apply automatic tray settings to the bypass tray": "自動トレイ選択の設定を手差しトレイにも適用",
    "Finishing": "フィニッシング",
    # tray dialogs
    "Paper Type": "用紙種類",
    "Unspecified": "指定なし",
    "Plain": "普通紙",
    "Recycled": "再生紙",
    "Bond": "上質紙",
    "Coated Gloss": "コート紙（光沢）",
    "Coated Matte": "コート紙（マット）",
    "Uncoated Heavy": "厚紙",
    "Tab Stock": "タブ紙",
    "Pre-printed": "印刷済み用紙",
    "Pre-drilled": "穴あき用紙",
    "Transparency": "OHPフィルム",
    "Labels": "ラベル紙",
    "Envelope": "封筒",
    "Custom Paper Type": "カスタム用紙",
    "Custom Paper Name": "カスタム用紙名",
    "Media Sequence": "用紙の順序",
    "Paper Colour": "用紙の色",
    "White": "白",
    "Ivory": "アイボリー",
    "Gray": "グレー",
    "Yellow": "黄",
    "Pink": "ピンク",
    "Blue": "青",
    "Green": "緑",
    "Custom Colour": "カスタムカラー",
    "Paper Colour Name": "用紙の色の名前",
    "Paper Weight": "用紙の坪量",
    "Fine gloss paper": "高光沢紙",
    "Bypass Paper Type": "手差し用紙種類",
    "Bypass Media Sequence": "手差し用紙の順序",
    "Bypass Paper Colour": "手差し用紙の色",
    "Bypass Paper Weight": "手差し用紙の坪量",
    # Page pane
    "Paper Size": "用紙サイズ",
    "B4 (JIS)": "B4（JIS）",
    "B5 (JIS)": "B5（JIS）",
    "Postcard": "はがき",
    # entry field alert
    "IDM_MSG58": "%@から%@までの値を入力してください。",
    # rule alerts: the engine composes them from these keys
    "The following properties cannot be set at the same time.\r[%@]:[%@]\r":
        "以下の項目は同時に設定できません。\r[%@]:[%@]\r",
    "\rDo you want to change to the following settings to enable the selection?\r":
        "\r選択を有効にするために、以下の設定に変更しますか？\r",
    "Do you want to change the settings to the following in order to change [%@]?\r":
        "[%@]を変更するために、以下の設定に変更しますか？\r",
    "When the following settings are made, %@ cannot be set.\r": "以下の設定では、%@は設定できません。\r",
    "\rDo you want to change the settings to the following?\r": "\r以下の設定に変更しますか？\r",
    "Less Than %@": "%@未満",
    "More Than %@": "%@超",
    "Yes": "はい",
    "No": "いいえ",
    "OK": "OK",
    "選択を無効にして、以下の設定に戻します。": "選択を無効にして、以下の設定に戻します。",
    # refused combinations (once the printer's device data are known)
    "Punching is not possible": "パンチできません",
    "The punch unit of this printer cannot punch paper heavier than 256 g/m².":
        "このプリンターのパンチユニットは256 g/m²を超える用紙にパンチできません。",
    "Z-folding is not possible": "Z折りできません",
    "The folding unit of this printer cannot Z-fold paper heavier than 105 g/m².":
        "このプリンターの折り機は105 g/m²を超える用紙をZ折りできません。",
}
# English display texts whose key differs: message identifiers, the engine's
# Japanese revert notice, and keys kept as the option keyword spells them.
ENGLISH_OVERRIDES = {
    "IDM_MSG58": "Enter a value between %@ and %@.",
    "Gray": "Grey",
    "選択を無効にして、以下の設定に戻します。": "The selection is cancelled and the setting returns to the following.",
    "#共通": "#Common",
}

# Texts of every pop-up filled from a device list ("deviceList"): a stored
# value the press no longer lists, and the common job folder, whose label the
# printer's filter writes in Japanese.
DEVICE_LIST_TEXTS = {
    "%@ (not on the press)": "%@（プリンターになし）",
    "#共通": "#共通",
}
TEXTS.update(DEVICE_LIST_TEXTS)

# Title keys of the tray rows that the press's device lists bring: the device
# tables name them as the press's own firmware does. Key: (Japanese, English).
DEVICE_ROW_TITLES = {
    "自動選択": ("自動選択", "Automatically Select"),
    "手差しトレイ": ("手差しトレイ", "Bypass Tray"),
    "トレイ1": ("トレイ1", "Tray 1"),
    "トレイ2": ("トレイ2", "Tray 2"),
    "トレイ3": ("トレイ3", "Tray 3"),
    "トレイ4": ("トレイ4", "Tray 4"),
    "トレイ6": ("トレイ6", "Tray 6"),
    "トレイ7": ("トレイ7", "Tray 7"),
    "トレイ8": ("トレイ8", "Tray 8"),
    "トレイ9": ("トレイ9", "Tray 9"),
    "トレイA1_1": ("トレイA1-1", "Tray A1-1"),
    "トレイA1_2": ("トレイA1-2", "Tray A1-2"),
    "トレイA2_1": ("トレイA2-1", "Tray A2-1"),
    "トレイA2_2": ("トレイA2-2", "Tray A2-2"),
    "インターポーザー": ("インターポーザー", "Interposer"),
    "ジョブ設定を使用": ("ジョブ設定を使用", "Use Job Setting"),
    "ストック": ("ストック", "Stock Library"),
    "システム設定に従う": ("システム設定に従う", "Follow System Setting"),
    "スタッカートレイ": ("スタッカートレイ", "Stacker Tray"),
    "スタッカートレイ2": ("スタッカートレイ2", "Stacker Tray 2"),
    "スタッカートレイ(自動切替え)": ("スタッカートレイ（自動切替）", "Stacker Tray (Auto Change)"),
    "外部フィニッシャー": ("外部フィニッシャー", "External Finisher"),
    "スタッカー排出トレイ": ("スタッカートップトレイ", "Stacker Top Tray"),
    "フィニッシャートレイ": ("フィニッシャートレイ", "Finisher Tray"),
    "フィニッシャー排出トレイ": ("フィニッシャートップトレイ", "Finisher Top Tray"),
    "スタッカー排出トレイ2": ("スタッカートップトレイ2", "Stacker Top Tray 2"),
}
for _key, (_japanese, _english) in DEVICE_ROW_TITLES.items():
    TEXTS.setdefault(_key, _japanese)
    ENGLISH_OVERRIDES.setdefault(_key, _english)

WEIGHTS = [
    ("Unspecified", "Unspecified"),
    ("G52to63", "52-63 g/m²"),
    ("G64to74", "64-74 g/m²"),
    ("G75to80", "75-80 g/m²"),
    ("G81to91", "81-91 g/m²"),
    ("G92to105", "92-105 g/m²"),
    ("G106to135", "106-135 g/m²"),
    ("G136to176", "136-176 g/m²"),
    ("G177to220", "177-220 g/m²"),
    ("G221to256", "221-256 g/m²"),
    ("G257to300", "257-300 g/m²"),
    ("G301to350", "301-350 g/m²"),
]
# Paper sizes of the press, as its PPD names them.
PAGE_SIZES = [
    ("A3", "A3"),
    ("A4", "A4"),
    ("A5", "A5"),
    ("B4", "B4 (JIS)"),
    ("B5", "B5 (JIS)"),
    (None, None),
    ("Letter", "Letter"),
    ("Legal", "Legal"),
    ("Tabloid", "Tabloid"),
    (None, None),
    ("SRA3", "SRA3"),
    ("ARCHB", "12 × 18 in"),
    ("13x19", "13 × 19 in"),
    (None, None),
    ("Postcard", "Postcard"),
]
# Weight labels and size names are numbers, units and standard names; they
# read the same in both languages.
for _, label in WEIGHTS + [p for p in PAGE_SIZES if p[0]]:
    TEXTS.setdefault(label, label)


def choices(pairs):
    out = []
    for keyword, text in pairs:
        if keyword is None:
            out.append({"choice": "", "text": "", "separator": True})
        else:
            out.append({"choice": keyword, "text": text})
    return out


def popup(keyword, title, pairs, default, **extra):
    d = {
        "mainKeyword": keyword,
        "control_type": "PopupButton",
        "text": title,
        "choices": choices(pairs),
        "defchoice": default,
        "default": default,
    }
    d.update(extra)
    return d


def checkbox(keyword, title, default="False", **extra):
    d = {
        "mainKeyword": keyword,
        "control_type": "CheckBox",
        "text": title,
        "choices": [{"choice": "True", "text": "On"}, {"choice": "False", "text": "Off"}],
        "defchoice": default,
        "default": default,
    }
    d.update(extra)
    return d


STAPLES = [
    ("None", "Off"),
    (None, None),
    ("TopLeftCorner", "1 Staple, Top Left"),
    ("TopRightCorner", "1 Staple, Top Right"),
    ("BottomLeftCorner", "1 Staple, Bottom Left"),
    ("BottomRightCorner", "1 Staple, Bottom Right"),
    (None, None),
    ("TopEdge", "2 Staples, Top"),
    ("BottomEdge", "2 Staples, Bottom"),
    ("LeftEdge", "2 Staples, Left"),
    ("RightEdge", "2 Staples, Right"),
    (None, None),
    ("Saddle", "Saddle Stitch"),
    ("SaddleInside", "Saddle Stitch, Print Inside"),
    ("SaddleOutside", "Saddle Stitch, Print Outside"),
]
PUNCHES = [
    ("None", "Off"),
    (None, None),
    ("LeftHoles2", "Left, 2 Holes"),
    ("LeftHoles3", "Left, 3 Holes"),
    ("LeftHoles4", "Left, 4 Holes"),
    ("LeftHolesMulti", "Left, Multi-Hole"),
    ("RightHoles2", "Right, 2 Holes"),
    ("RightHoles3", "Right, 3 Holes"),
    ("RightHoles4", "Right, 4 Holes"),
    ("TopHoles2", "Top, 2 Holes"),
    ("TopHoles3", "Top, 3 Holes"),
    ("TopHoles4", "Top, 4 Holes"),
]
FOLDS = [
    ("None", "Off"),
    ("Bifold", "Bi-Fold"),
    ("BifoldInside", "Bi-Fold, Print Inside"),
    ("BifoldOutside", "Bi-Fold, Print Outside"),
    ("ZfoldRightBind", "Z-Fold, Right Binding"),
    ("ZfoldLeftBind", "Z-Fold, Left Binding"),
]
OUTPUT_TRAYS = [
    ("Auto", "Automatically Select"),
    (None, None),
    ("Stackertray", "Stacker Tray"),
    ("Stackertray2", "Stacker Tray 2"),
    ("Autochange", "Stacker Tray (Auto Change)"),
    ("Stackertoptray", "Stacker Top Tray"),
    (None, None),
    ("D3finishertray", "Finisher Tray"),
    ("D3finishertoptray", "Finisher Top Tray"),
    ("Documentfinishing", "External Finisher"),
]
STACKER_TRAYS = ["Stackertray", "Stackertray2", "Autochange", "Stackertoptray"]
FINISHER_TRAYS = ["Auto", "D3finishertray", "D3finishertoptray", "Documentfinishing"]
INPUT_SLOTS = [
    ("AutoSelect", "Automatically Select"),
    ("Manual", "Bypass Tray"),
    (None, None),
    ("Tray1", "Tray 1"),
    ("Tray2", "Tray 2"),
    ("Tray3", "Tray 3"),
    ("Tray4", "Tray 4"),
    ("TrayA1_1", "Tray A1-1"),
    ("TrayA1_2", "Tray A1-2"),
    (None, None),
    ("TraySystemSetting", "Follow System Setting"),
]
# Paper type with its attributes, as the six joined parts
# PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted_MediaTypeDrilled_PaperTypeCustomNumber.
PAPER_TYPES = [
    ("Unspecified_False_None_False_False_0", "Unspecified"),
    ("Plain_False_None_False_False_0", "Plain"),
    ("Recycled_False_None_False_False_0", "Recycled"),
    ("Bond_False_None_False_False_0", "Bond"),
    ("Coated_False_Gloss_False_False_0", "Coated Gloss"),
    ("Coated_False_Matte_False_False_0", "Coated Matte"),
    ("Uncoated_False_None_False_False_0", "Uncoated Heavy"),
    ("Plain_True_None_False_False_0", "Tab Stock"),
    ("Plain_False_None_True_False_0", "Pre-printed"),
    ("Plain_False_None_False_True_0", "Pre-drilled"),
    ("Transparency_False_None_False_False_0", "Transparency"),
    ("Labels_False_None_False_False_0", "Labels"),
    ("Envelope_False_None_False_False_0", "Envelope"),
    ("Custom_False_None_False_False_0", "Custom Paper Type"),
]
PAPER_COLOURS = [
    ("Unspecified", "Unspecified"),
    ("White", "White"),
    ("Ivory", "Ivory"),
    ("Gray", "Gray"),
    ("Yellow", "Yellow"),
    ("Pink", "Pink"),
    ("Blue", "Blue"),
    ("Green", "Green"),
    (None, None),
    ("StockCustom", "Custom Colour"),
]


# ---------------------------------------------------------------- rules ----
PAPER_TYPE = ("PaperType_MediaTypeTabbed_MediaTypeCoatingMaterial_MediaTypePreprinted"
              "_MediaTypeDrilled_PaperTypeCustomNumber")
PAPER_TYPE_BYPASS = ("PaperTypeBypass_MediaTypeTabbedBypass_MediaTypeCoatingMaterialBypass"
                     "_MediaTypePreprintedBypass_MediaTypeDrilledBypass_PaperTypeCustomNumberBypass")
ANY_PAPER = "Unspecified_False_None_False_False_0"
HEAVY = "Uncoated_False_None_False_False_0"
GLOSS = "Coated_False_Gloss_False_False_0"
TRANSPARENCY = "Transparency_False_None_False_False_0"
LABELS = "Labels_False_None_False_False_0"
ENVELOPE = "Envelope_False_None_False_False_0"
PREDRILLED = "Plain_False_None_False_True_0"
# Named by the custom paper name field; the bypass tray has no such field.
CUSTOM = "Custom_False_None_False_False_0"
BYPASS_PAPER_TYPES = [p for p in PAPER_TYPES if p[0] != CUSTOM]
# Weights the finisher's staplers and folders do not take, and weights the
# folding unit cannot Z-fold.
HEAVY_WEIGHTS = ["G257to300", "G301to350"]
NO_ZFOLD_WEIGHTS = ["G106to135", "G136to176", "G177to220", "G221to256", "G257to300", "G301to350"]
NO_PUNCH_WEIGHTS = HEAVY_WEIGHTS


def keywords(pairs):
    return [kw for kw, _ in pairs if kw not in (None, "None")]


STAPLED = keywords(STAPLES)
SADDLES = ["Saddle", "SaddleInside", "SaddleOutside"]
PUNCHED = keywords(PUNCHES)
FOLDED = keywords(FOLDS)
ZFOLDS = ["ZfoldRightBind", "ZfoldLeftBind"]
DUPLEX = ["DuplexNoTumble", "DuplexTumble"]
DUPLEX_CHOICES = ["None"] + DUPLEX
# A saddle-stitched booklet is printed on both sides and folded in two, the
# fold matching the stitch; choosing one brings these along.
BOOKLET_FOLD = {"Saddle": "Bifold", "SaddleInside": "BifoldInside", "SaddleOutside": "BifoldOutside"}
BOOKLET_DUPLEX = "DuplexNoTumble"
BYPASS_SLOT = "Manual"
OFF = {"StapleMode": "None", "Punch_PunchHoles": "None", "Fold": "None", "DuplexMode": "None"}
# The finisher cannot put the top left corner staple into a set it folds in
# two with the print inside or outside.
CORNER_STAPLE_FOLDS = {"TopLeftCorner": ["BifoldInside", "BifoldOutside"]}

# Where the finishing happens: the stacker trays take no finished sets, the
# finisher's top tray only punched ones, the external finisher does no Z-fold.
FINISHER = "D3finishertray"
FINISHER_TOP = "D3finishertoptray"
EXTERNAL = "Documentfinishing"
NO_STAPLE_TRAYS = STACKER_TRAYS + [FINISHER_TOP]
NO_PUNCH_TRAYS = list(STACKER_TRAYS)
NO_FOLD_TRAYS = STACKER_TRAYS + [FINISHER_TOP]
NO_ZFOLD_TRAYS = NO_FOLD_TRAYS + [EXTERNAL]

# The paper attributes that limit the finishing: main keyword of the paper
# trays, of the bypass tray, and the value proposed instead.
PAPER_ATTRIBUTES = {
    "type": (PAPER_TYPE, PAPER_TYPE_BYPASS, ANY_PAPER),
    "weight": ("MediaTypeWeight", "MediaTypeWeightBypass", "Unspecified"),
}
# (finishing main keyword, its values, paper attribute, values it cannot take)
PAPER_LIMITS = [
    ("StapleMode", STAPLED, "type", [HEAVY, TRANSPARENCY, ENVELOPE]),
    ("StapleMode", SADDLES, "type", [LABELS]),  # a booklet is printed on both sides
    ("StapleMode", STAPLED, "weight", HEAVY_WEIGHTS),
    # Pre-drilled paper has its holes already.
    ("Punch_PunchHoles", PUNCHED, "type", [HEAVY, TRANSPARENCY, ENVELOPE, LABELS, PREDRILLED]),
    ("Fold", FOLDED, "type", [HEAVY, TRANSPARENCY, ENVELOPE, LABELS]),
    ("Fold", FOLDED, "weight", HEAVY_WEIGHTS),
    ("DuplexMode", DUPLEX, "type", [TRANSPARENCY, LABELS, ENVELOPE]),
]


# Sizes the finisher takes no set of: oversize sheets and postcards. A
# finishing chosen on them proposes the press's standard size.
NO_FINISHING_SIZES = ["SRA3", "ARCHB", "13x19", "Postcard"]
STANDARD_SIZE = "A4"
SIZE_LIMITS = [
    ("StapleMode", STAPLED, NO_FINISHING_SIZES),
    ("Punch_PunchHoles", PUNCHED, NO_FINISHING_SIZES),
    ("Fold", FOLDED, NO_FINISHING_SIZES),
]
# Transparencies come in A4 and Letter only.
TRANSPARENCY_SIZES = ["A4", "Letter"]
NO_TRANSPARENCY_SIZES = [kw for kw, _ in PAGE_SIZES if kw and kw not in TRANSPARENCY_SIZES]
# Applying the automatic tray settings to the bypass tray leaves its own
# paper settings out: they are shown disabled and go back to "unspecified".
BYPASS_OWN_SETTINGS = {PAPER_TYPE_BYPASS: ANY_PAPER, "MediaTypeWeightBypass": "Unspecified",
                       "PaperColorBypass": "Unspecified"}


def fresh(value):
    """A copy sharing no dictionary or array, neither with value nor within
    itself (copy.deepcopy keeps an object met twice as one)."""
    if isinstance(value, dict):
        return {key: fresh(child) for key, child in value.items()}
    if isinstance(value, list):
        return [fresh(child) for child in value]
    return value


def paper_condition(kind, values_rules):
    """Rule set on a paper attribute: the paper trays' setting always counts
    (they are what the press picks from), the bypass tray's only while the
    bypass tray is chosen."""
    main, bypass, _ = PAPER_ATTRIBUTES[kind]
    return {main: fresh(values_rules), "QVInputSlot": {BYPASS_SLOT: {bypass: fresh(values_rules)}}}


def merge(into, rules):
    """Deep merge of rule dictionaries; a resolution is never replaced. What
    is stored is a copy: a dictionary stored under two keys would take every
    later merge into either of them into both."""
    for key, value in rules.items():
        if isinstance(value, dict) and isinstance(into.get(key), dict):
            if "restore" in value or "restore" in into[key]:
                if value != into[key]:
                    raise SystemExit(f"two resolutions for {key}: {into[key]} and {value}")
                continue
            merge(into[key], value)
        else:
            into[key] = fresh(value)
    return into


def restore_each(values, to):
    return {value: {"restore": to} for value in values}


def finishing_against_paper(keyword):
    """Finishing value -> the paper it cannot take: propose a paper the press
    chooses itself."""
    rules = {}
    for finishing, values, kind, papers in PAPER_LIMITS:
        if finishing != keyword:
            continue
        _, _, instead = PAPER_ATTRIBUTES[kind]
        for value in values:
            merge(rules, {value: paper_condition(kind, restore_each(papers, instead))})
    return rules


def paper_against_finishing(kind, bypass):
    """Paper value -> the finishing it does not take: propose it off. The
    bypass tray's paper only counts while the bypass tray is chosen."""
    rules = {}
    for finishing, values, limit_kind, papers in PAPER_LIMITS:
        if limit_kind != kind:
            continue
        off = {finishing: restore_each(values, OFF[finishing])}
        for paper in papers:
            merge(rules, {paper: {"QVInputSlot": {BYPASS_SLOT: off}} if bypass else off})
    return rules


def slot_against_finishing():
    """Choosing the bypass tray brings its paper settings along: propose the
    finishing they do not take off."""
    rules = {}
    for finishing, values, kind, papers in PAPER_LIMITS:
        _, bypass, _ = PAPER_ATTRIBUTES[kind]
        for paper in papers:
            merge(rules, {BYPASS_SLOT: {bypass: {paper: {finishing: restore_each(values, OFF[finishing])}}}})
    return rules


def finishing_against_tray(values, trays):
    return {value: {"OutputTray": restore_each(trays, FINISHER)} for value in values}


def staple_conflicts():
    rules = finishing_against_paper("StapleMode")
    merge(rules, finishing_against_size("StapleMode"))
    merge(rules, finishing_against_tray(STAPLED, NO_STAPLE_TRAYS))
    # Saddle stitching folds the set in the middle: no punching, and only the
    # booklet's own fold and 2-sided printing. Fold and 2-sided printing left
    # off are brought along without a question (cooperation); another fold or
    # binding conflicts, as it does when chosen after the stitch.
    for staple, folds in CORNER_STAPLE_FOLDS.items():
        merge(rules, {staple: {"Fold": restore_each(folds, "None")}})
    for saddle in SADDLES:
        folds = [f for f in FOLDED if f != BOOKLET_FOLD[saddle]]
        duplex = [d for d in DUPLEX if d != BOOKLET_DUPLEX]
        merge(rules, {saddle: {"Punch_PunchHoles": restore_each(PUNCHED, "None"),
                               "Fold": restore_each(folds, BOOKLET_FOLD[saddle]),
                               "DuplexMode": restore_each(duplex, BOOKLET_DUPLEX)}})
    return rules


def punch_conflicts():
    rules = finishing_against_paper("Punch_PunchHoles")
    merge(rules, finishing_against_size("Punch_PunchHoles"))
    merge(rules, finishing_against_tray(PUNCHED, NO_PUNCH_TRAYS))
    for punch in PUNCHED:
        merge(rules, {punch: {"StapleMode": restore_each(SADDLES, "None")}})
    return rules


def fold_conflicts():
    rules = finishing_against_paper("Fold")
    merge(rules, finishing_against_size("Fold"))
    merge(rules, finishing_against_tray([f for f in FOLDED if f not in ZFOLDS], NO_FOLD_TRAYS))
    merge(rules, finishing_against_tray(ZFOLDS, NO_ZFOLD_TRAYS))
    # A saddle-stitched booklet has its own fold: another bi-fold proposes the
    # stitch of that fold, anything else no stitch.
    for staple, folds in CORNER_STAPLE_FOLDS.items():
        for fold in folds:
            merge(rules, {fold: {"StapleMode": restore_each([staple], "None")}})
    stitch_of = {fold: saddle for saddle, fold in BOOKLET_FOLD.items()}
    for fold in ["None"] + FOLDED:
        others = [s for s in SADDLES if BOOKLET_FOLD[s] != fold]
        merge(rules, {fold: {"StapleMode": restore_each(others, stitch_of.get(fold, "None"))}})
    return rules


def duplex_conflicts():
    rules = finishing_against_paper("DuplexMode")
    # A booklet is printed on both sides, bound on the long edge.
    for duplex in DUPLEX_CHOICES:
        if duplex != BOOKLET_DUPLEX:
            merge(rules, {duplex: {"StapleMode": restore_each(SADDLES, "None")}})
    return rules


def size_conflicts():
    """Size -> the finishing the finisher does not take on it, and the paper
    that does not come in it: propose them off, or any paper. The bypass
    tray's paper only counts while the bypass tray is chosen."""
    rules = {}
    for finishing, values, sizes in SIZE_LIMITS:
        for size in sizes:
            merge(rules, {size: {finishing: restore_each(values, OFF[finishing])}})
    for size in NO_TRANSPARENCY_SIZES:
        merge(rules, {size: {PAPER_TYPE: restore_each([TRANSPARENCY], ANY_PAPER),
                             "QVInputSlot": {BYPASS_SLOT: {PAPER_TYPE_BYPASS: restore_each([TRANSPARENCY],
                                                                                           ANY_PAPER)}}}})
    return rules


def finishing_against_size(keyword):
    rules = {}
    for finishing, values, sizes in SIZE_LIMITS:
        if finishing == keyword:
            for value in values:
                merge(rules, {value: {"PageSize": restore_each(sizes, STANDARD_SIZE)}})
    return rules


def transparency_against_size(bypass):
    sizes = {"PageSize": restore_each(NO_TRANSPARENCY_SIZES, STANDARD_SIZE)}
    return {TRANSPARENCY: {"QVInputSlot": {BYPASS_SLOT: sizes}} if bypass else sizes}


def slot_against_size():
    return {BYPASS_SLOT: {PAPER_TYPE_BYPASS: {TRANSPARENCY: {
        "PageSize": restore_each(NO_TRANSPARENCY_SIZES, STANDARD_SIZE)}}}}


def auto_tray_to_bypass_rules():
    condition = {"True": {keyword: False for keyword in BYPASS_OWN_SETTINGS},
                 "False": {keyword: True for keyword in BYPASS_OWN_SETTINGS}}
    cooperation = {"True": dict(BYPASS_OWN_SETTINGS)}
    return condition, cooperation


def output_tray_conflicts():
    rules = {}
    for tray in NO_STAPLE_TRAYS:
        merge(rules, {tray: {"StapleMode": restore_each(STAPLED, "None")}})
    for tray in NO_PUNCH_TRAYS:
        merge(rules, {tray: {"Punch_PunchHoles": restore_each(PUNCHED, "None")}})
    for tray in NO_ZFOLD_TRAYS:
        merge(rules, {tray: {"Fold": restore_each(FOLDED if tray in NO_FOLD_TRAYS else ZFOLDS, "None")}})
    return rules


def output_tray_conditions():
    # Finishing happens in the finisher: the stacker trays turn it off, the
    # finisher's top tray only punches, the external finisher cannot Z-fold.
    every_fold = {kw: True for kw, _ in FOLDS}
    cond = {}
    for tray in STACKER_TRAYS:
        cond[tray] = {"StapleMode": False, "Punch_PunchHoles": False, "Fold": False}
    cond[FINISHER_TOP] = {"StapleMode": False, "Punch_PunchHoles": True, "Fold": False}
    for tray in ("Auto", FINISHER):
        cond[tray] = {"StapleMode": True, "Punch_PunchHoles": True, "Fold": dict(every_fold)}
    cond[EXTERNAL] = {"StapleMode": True, "Punch_PunchHoles": True,
                      "Fold": {kw: kw not in ZFOLDS for kw, _ in FOLDS}}
    return cond


def weight_refusals(values, weights, title, message):
    """Refused once the printer's device data are known: its units cannot
    take these weights."""
    rules = {"title": title, "message": message}
    for value in values:
        rules[value] = paper_condition("weight", {w: {} for w in weights})
    return rules


PUNCH_REFUSAL = ("Punching is not possible",
                 "The punch unit of this printer cannot punch paper heavier than 256 g/m².")
ZFOLD_REFUSAL = ("Z-folding is not possible",
                 "The folding unit of this printer cannot Z-fold paper heavier than 105 g/m².")


def finishing_refused_for(weight):
    """Rule set on the finishing controls refused for paper of this weight."""
    node = {}
    if weight in NO_PUNCH_WEIGHTS:
        title, message = PUNCH_REFUSAL
        node["Punch_PunchHoles"] = {"title": title, "message": message, **{p: {} for p in PUNCHED}}
    if weight in NO_ZFOLD_WEIGHTS:
        title, message = ZFOLD_REFUSAL
        node["Fold"] = {"title": title, "message": message, **{z: {} for z in ZFOLDS}}
    return node


def weight_refusals_of_paper(bypass):
    rules = {}
    for weight, _ in WEIGHTS:
        node = finishing_refused_for(weight)
        if node:
            rules[weight] = {"QVInputSlot": {BYPASS_SLOT: node}} if bypass else node
    return rules


def weight_refusals_of_slot():
    """Choosing the bypass tray brings its paper weight along: refused like
    choosing that weight."""
    node = {}
    for weight, _ in WEIGHTS:
        refused = finishing_refused_for(weight)
        if refused:
            node[weight] = refused
    return {BYPASS_SLOT: {"MediaTypeWeightBypass": node}}


def paper_type_rules():
    """Fine gloss applies to coated gloss paper only; the custom paper name
    names the custom paper type only."""
    types = [kw for kw, _ in PAPER_TYPES]
    condition = {kw: {"MediaTypeGlossFine": kw == GLOSS, "PaperTypeCustomName": kw == CUSTOM} for kw in types}
    cooperation = {kw: {"MediaTypeGlossFine": "False"} for kw in types if kw != GLOSS}
    return condition, cooperation


def booklet_cooperation():
    return {saddle: {"DuplexMode": BOOKLET_DUPLEX, "Fold": fold} for saddle, fold in BOOKLET_FOLD.items()}


def pane_modules():
    """The description modules of the panes (descriptions/<pane>.py), in
    name order. Each has TEXTS (English text -> Japanese), may have ENGLISH
    (display texts whose key differs) and images() (file name in images/ ->
    PNG bytes), and has describe(ui, g): it adds its controls to ui and may
    merge rules into the controls of others, using this module's helpers
    through g."""
    modules = []
    for path in sorted((HERE / "descriptions").glob("*.py")):
        spec = importlib.util.spec_from_file_location(f"descriptions_{path.stem}", path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        modules.append(module)
    return modules


def add_pane_texts(modules):
    for module in modules:
        for key, japanese in getattr(module, "TEXTS", {}).items():
            if TEXTS.get(key, japanese) != japanese:
                raise SystemExit(f"{module.__name__}: two Japanese texts for {key!r}")
            TEXTS[key] = japanese
        for key, english in getattr(module, "ENGLISH", {}).items():
            if ENGLISH_OVERRIDES.get(key, english) != english:
                raise SystemExit(f"{module.__name__}: two English texts for {key!r}")
            ENGLISH_OVERRIDES[key] = english


def descriptions(modules):
    ui = main_panel_descriptions()
    this = sys.modules[__name__]
    for module in modules:
        module.describe(ui, this)
    return ui


def main_panel_descriptions():
    ui = {}
    bypass_condition, bypass_cooperation = auto_tray_to_bypass_rules()
    ui["AutoTraySettingToBypass"] = checkbox(
        "AutoTraySettingToBypass", "Apply automatic tray settings to the bypass tray",
        condition=bypass_condition, cooperation=bypass_cooperation)
    ui["DuplexMode"] = popup("DuplexMode", "2-Sided Printing", [
        ("None", "Off"), ("DuplexNoTumble", "Long-Edge Binding"), ("DuplexTumble", "Short-Edge Binding")], "None",
        conflict=duplex_conflicts())
    ui["PagePrintOnCenter"] = checkbox("PagePrintOnCenter", "Print in Centre of Paper", isEnabledIcon=True)
    ui["ColorMode"] = popup("ColorMode", "Colour Mode", [
        ("Auto", "Auto Colour"), ("Color", "Full Colour"), ("Grayscale", "Black and White")], "Auto")
    ui["StapleMode"] = popup("StapleMode", "Staple", STAPLES, "None", isEnabledIcon=True,
                             groupTitle="Finishing", isGroupMain=True, conflict=staple_conflicts(),
                             cooperation=booklet_cooperation())
    ui["Punch_PunchHoles"] = popup("Punch_PunchHoles", "Punch", PUNCHES, "None", conflict=punch_conflicts(),
                                   unrestorable_conflict=weight_refusals(PUNCHED, NO_PUNCH_WEIGHTS,
                                                                         *PUNCH_REFUSAL))
    ui["Fold"] = popup("Fold", "Fold", FOLDS, "None", conflict=fold_conflicts(),
                       unrestorable_conflict=weight_refusals(ZFOLDS, NO_ZFOLD_WEIGHTS, *ZFOLD_REFUSAL))
    ui["OutputTray"] = popup("OutputTray", "Output Tray", OUTPUT_TRAYS, "Auto", conflict=output_tray_conflicts(),
                             condition=output_tray_conditions())
    ui["OffsetMode"] = popup("OffsetMode", "Offset", [
        ("None", "Off"), ("Set", "Offset Each Set"), ("Job", "Offset Each Job")], "None")
    ui["QVInputSlot"] = popup("QVInputSlot", "Paper Tray", INPUT_SLOTS, "AutoSelect",
                              conflict=merge(slot_against_finishing(), slot_against_size()),
                              unrestorable_conflict=weight_refusals_of_slot())
    ui["PageSize"] = popup("PageSize", "Paper Size", PAGE_SIZES, STANDARD_SIZE, conflict=size_conflicts())

    type_condition, type_cooperation = paper_type_rules()
    ui[PAPER_TYPE] = popup(PAPER_TYPE, "Paper Type", PAPER_TYPES, ANY_PAPER,
                           conflict=merge(paper_against_finishing("type", bypass=False),
                                          transparency_against_size(bypass=False)),
                           condition=type_condition, cooperation=type_cooperation)
    ui["PaperTypeCustomName"] = {
        "mainKeyword": "PaperTypeCustomName", "control_type": "TextField_text", "text": "Custom Paper Name",
        "max_digit": 63, "defchoice": "", "default": ""}
    ui["MediaTypeSequence"] = {
        "mainKeyword": "MediaTypeSequence", "control_type": "TextField_text", "text": "Media Sequence",
        "text_type": "NUMOFPAGE", "max_digit": 32, "defchoice": "", "default": ""}
    ui["PaperColor"] = popup("PaperColor", "Paper Colour", PAPER_COLOURS, "Unspecified", condition={
        kw: {"PaperColorCustomName": kw == "StockCustom"} for kw, _ in PAPER_COLOURS if kw})
    ui["PaperColorCustomName"] = {
        "mainKeyword": "PaperColorCustomName", "control_type": "TextField_text", "text": "Paper Colour Name",
        "max_digit": 63, "isParagraph": True, "defchoice": "", "default": ""}
    ui["MediaTypeWeight"] = popup("MediaTypeWeight", "Paper Weight", WEIGHTS, "Unspecified",
                                  conflict=paper_against_finishing("weight", bypass=False),
                                  unrestorable_conflict=weight_refusals_of_paper(bypass=False))
    ui["MediaTypeGlossFine"] = checkbox("MediaTypeGlossFine", "Fine gloss paper")

    ui[PAPER_TYPE_BYPASS] = popup(PAPER_TYPE_BYPASS, "Bypass Paper Type", BYPASS_PAPER_TYPES, ANY_PAPER,
                                  conflict=merge(paper_against_finishing("type", bypass=True),
                                                 transparency_against_size(bypass=True)))
    ui["MediaTypeSequenceBypass"] = {
        "mainKeyword": "MediaTypeSequenceBypass", "control_type": "TextField_text", "text": "Bypass Media Sequence",
        "text_type": "NUMOFPAGE", "max_digit": 32, "defchoice": "", "default": ""}
    ui["PaperColorBypass"] = popup("PaperColorBypass", "Bypass Paper Colour",
                                   [p for p in PAPER_COLOURS if p[0] != "StockCustom" and p[0] is not None],
                                   "Unspecified")
    ui["MediaTypeWeightBypass"] = popup("MediaTypeWeightBypass", "Bypass Paper Weight", WEIGHTS, "Unspecified",
                                        conflict=paper_against_finishing("weight", bypass=True),
                                        unrestorable_conflict=weight_refusals_of_paper(bypass=True))
    return ui


# --------------------------------------------------------------- images ----
def png(width, height, pixels):
    """pixels: list of rows of (r, g, b, a)."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.size, y1)):
            for x in range(max(0, x0), min(self.size, x1)):
                self.px[y][x] = colour

    def page(self):
        self.rect(4, 2, 20, 22, (120, 120, 120, 255))
        self.rect(5, 3, 19, 21, (255, 255, 255, 255))
        for y in (7, 10, 13, 16):
            self.rect(7, y, 17, y + 1, (200, 200, 200, 255))

    def png(self):
        return png(self.size, self.size, self.px)


STAPLE = (40, 40, 40, 255)
STAPLE_MARKS = {
    "TopLeftCorner": [(6, 4, 10, 6)],
    "TopRightCorner": [(14, 4, 18, 6)],
    "BottomLeftCorner": [(6, 18, 10, 20)],
    "BottomRightCorner": [(14, 18, 18, 20)],
    "TopEdge": [(7, 4, 10, 5), (14, 4, 17, 5)],
    "BottomEdge": [(7, 19, 10, 20), (14, 19, 17, 20)],
    "LeftEdge": [(6, 6, 7, 9), (6, 15, 7, 18)],
    "RightEdge": [(17, 6, 18, 9), (17, 15, 18, 18)],
    "Saddle": [(11, 6, 13, 9), (11, 15, 13, 18)],
    "SaddleInside": [(11, 6, 13, 9), (11, 15, 13, 18)],
    "SaddleOutside": [(11, 6, 13, 9), (11, 15, 13, 18)],
    "None": [],
}


def images():
    """File name in images/ -> PNG bytes."""
    out = {}
    group = Canvas(24)
    group.rect(2, 6, 22, 20, (70, 110, 170, 255))
    group.rect(4, 8, 20, 18, (150, 190, 235, 255))
    group.rect(4, 4, 12, 6, (70, 110, 170, 255))
    out["group_icon.png"] = group.png()
    for keyword, marks in STAPLE_MARKS.items():
        c = Canvas(24)
        c.page()
        if keyword.startswith("Saddle"):
            c.rect(12, 3, 12 + 1, 21, (170, 170, 170, 255))
        for x0, y0, x1, y1 in marks:
            c.rect(x0, y0, x1, y1, STAPLE)
        out[f"StapleMode_{keyword}.png"] = c.png()
    on = Canvas(24)
    on.page()
    on.rect(8, 8, 16, 16, (60, 140, 60, 255))
    out["PagePrintOnCenter_True.png"] = on.png()
    off = Canvas(24)
    off.page()
    off.rect(5, 3, 13, 11, (140, 140, 140, 255))
    out["PagePrintOnCenter_False.png"] = off.png()
    return out


def strings_xml(table):
    """A strings table as an XML property list. plistlib turns carriage
    returns into line feeds, and an XML reader would do the same with a
    literal one, so they are written as character references."""
    def escape(text):
        return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
                .replace("\r", "&#13;"))

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key, value in sorted(table.items()):
        lines.append(f"\t<key>{escape(key)}</key>")
        lines.append(f"\t<string>{escape(value)}</string>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines).encode("utf-8")


def strings():
    """Language -> the bytes of its "UI" strings table."""
    english = {key: ENGLISH_OVERRIDES.get(key, key) for key in TEXTS}
    return {"en": strings_xml(english), "ja": strings_xml(dict(TEXTS))}


def rule_texts(rules):
    """The titles and messages of refused conflicts, at any depth."""
    for key, value in rules.items():
        if key in ("title", "message") and isinstance(value, str):
            yield value
        elif isinstance(value, dict):
            yield from rule_texts(value)


def control_texts(d):
    """The texts a control shows, from the "UI" table of its bundle."""
    texts = set()
    for key in ("text", "groupTitle", "button_text"):
        if d.get(key):
            texts.add(d[key])
    for c in d.get("choices", []):
        if c.get("text") and d["control_type"] != "CheckBox":
            texts.add(c["text"])
    if d.get("deviceList"):
        texts.update(DEVICE_LIST_TEXTS)
    return texts


def check_texts(ui):
    missing = set()
    for d in ui.values():
        missing.update(rule_texts(d.get("unrestorable_conflict", {})))
        missing.update(control_texts(d))
    missing -= set(TEXTS)
    if missing:
        raise SystemExit(f"texts without translation: {sorted(missing)}")


def check_unshared(ui):
    """No dictionary or array is reachable twice: one stored under two keys
    is how a rule meant for one paper ends up on another."""
    seen = {}

    def walk(value, where):
        if isinstance(value, (dict, list)):
            if id(value) in seen:
                raise SystemExit(f"{where} is the same object as {seen[id(value)]}")
            seen[id(value)] = where
            items = value.items() if isinstance(value, dict) else enumerate(value)
            for key, child in items:
                walk(child, f"{where}/{key}")

    walk(ui, "")


NOT_RULES = ("title", "message")


def rule_facts(keyword, rules, refusal):
    """The combinations a conflict dictionary forbids: each one the set of
    (main keyword, value) pairs that must all hold, this control's included."""
    def walk(rule_set, held):
        for other, entry in rule_set.items():
            if other in NOT_RULES:
                continue
            for pattern, node in entry.items():
                if pattern in NOT_RULES:
                    continue
                now = held | {(other, pattern)}
                ends = set(node) <= set(NOT_RULES) if refusal else "restore" in node
                if ends:
                    yield frozenset(now)
                else:
                    yield from walk(node, now)

    for pattern, rule_set in rules.items():
        if pattern not in NOT_RULES:
            yield from walk(rule_set, {(keyword, pattern)})


def check_order_free(ui):
    """Every forbidden combination is known to every control in it, so it is
    found whichever of them changes last; or that control's cooperation moves
    the one that knows it away, so the combination cannot arise that way."""
    by_keyword = {d["mainKeyword"]: d for d in ui.values() if d.get("mainKeyword")}

    def moved_away(other, value, fact):
        given = by_keyword[other].get("cooperation", {}).get(value, {})
        return any(k in given and given[k] != v for k, v in fact if k != other)

    problems = []
    for key, refusal in (("conflict", False), ("unrestorable_conflict", True)):
        facts = {}
        for keyword, d in by_keyword.items():
            if key in d:
                facts[keyword] = set(rule_facts(keyword, d[key], refusal))
        for keyword, own in facts.items():
            for fact in own:
                for other, value in sorted(fact):
                    if other == keyword or other not in by_keyword or moved_away(other, value, fact):
                        continue
                    if fact not in facts.get(other, set()):
                        problems.append(f"{key} of {keyword}: {other}={value} does not know "
                                        + ", ".join(f"{k}={v}" for k, v in sorted(fact)))
    if problems:
        raise SystemExit("rules that depend on the order of changes:\n" + "\n".join(sorted(problems)[:20]))


PANES = HERE.parent / "panes"


def pane_control_keys(pane):
    """The control keys (tool tips of the option controls) of a pane's
    interface files, in file order."""
    keys = []
    for path in sorted(pane.glob("*.ui")):
        for widget in ElementTree.parse(path).iter("widget"):
            if widget.get("class", "").removeprefix("vorn::") != "VornKRMQUI":
                continue
            for prop in widget.findall("property"):
                if prop.get("name") == "toolTip":
                    keys.append(prop.findtext("string", ""))
    return keys


def pane_outputs(ui, made_images):
    """A pane made from data carries the "UI" strings and the images of its
    option controls (and of their children) in its own bundle."""
    files = {}
    for pane in sorted(p for p in PANES.iterdir() if p.is_dir()):
        keys, seen = pane_control_keys(pane), set()
        while keys:
            key = keys.pop(0)
            if key in seen:
                continue
            if key not in ui:
                raise SystemExit(f"{pane.name}: control key {key} has no description")
            seen.add(key)
            keys.extend(ui[key].get("other_controls", []))
        texts = set()
        for key in seen:
            d = ui[key]
            texts |= control_texts(d)
            if d.get("isEnabledIcon") or d.get("isGroupMain"):
                prefix = d.get("mainKeyword", "") + "_"
                for name, data in made_images.items():
                    if name.startswith(prefix) or name == d.get("groupIcon", "group_icon") + ".png":
                        files[f"../panes/{pane.name}/{name}"] = data
        english = {key: ENGLISH_OVERRIDES.get(key, key) for key in texts}
        files[f"../panes/{pane.name}/en.lproj/UI.strings"] = strings_xml(english)
        files[f"../panes/{pane.name}/ja.lproj/UI.strings"] = strings_xml({key: TEXTS[key] for key in texts})
    return files


def outputs():
    """Every file this script writes, by path relative to this folder."""
    modules = pane_modules()
    add_pane_texts(modules)
    ui = descriptions(modules)
    check_texts(ui)
    check_unshared(ui)
    check_order_free(ui)
    files = {"QVPOD_UI.plist": plistlib.dumps(ui, sort_keys=False)}
    for lang, table in strings().items():
        files[f"{lang}.lproj/UI.strings"] = table
    made_images = images()
    for module in modules:
        if hasattr(module, "images"):
            made_images.update(module.images())
    for name, data in made_images.items():
        files[f"images/{name}"] = data
    files.update(pane_outputs(ui, made_images))
    return files


def png_content(data):
    """Header and pixel rows of one of our PNGs: equal content compares equal
    whatever the zlib that compressed it."""
    pos, header, pixels = 8, b"", b""
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            pixels += body
        pos += 12 + length
    return header, zlib.decompress(pixels)


def differences(files):
    """Paths whose committed file is missing or differs from what this script
    makes, and images nobody makes (they would still be shipped)."""
    wrong = []
    for name, data in files.items():
        path = HERE / name
        if not path.is_file():
            wrong.append(f"{name}: missing")
            continue
        committed = path.read_bytes()
        same = (png_content(committed) == png_content(data)) if name.endswith(".png") else committed == data
        if not same:
            wrong.append(f"{name}: differs")
    for path in sorted((HERE / "images").glob("*.png")):
        if f"images/{path.name}" not in files:
            wrong.append(f"images/{path.name}: not made by generate.py")
    return wrong


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--check", action="store_true",
                        help="write nothing; exit 1 when a committed file differs from what this script makes")
    args = parser.parse_args(argv)
    files = outputs()
    if args.check:
        wrong = differences(files)
        for line in wrong:
            print(f"generate.py --check: {line}", file=sys.stderr)
        if wrong:
            print("generate.py --check: run resources/ui/generate.py and commit its output", file=sys.stderr)
        return 1 if wrong else 0
    for name, data in files.items():
        path = HERE / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
