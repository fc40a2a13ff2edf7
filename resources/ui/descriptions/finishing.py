"""Finishing pane: the main panel's staple, punch, fold, output tray and
offset controls placed again, crease, trimming and fascicles."""

CREASES = 5
CREASE_COUNTS = [("0", "No Crease")] + [(str(n), f"{n} Crease" + ("s" if n > 1 else "")) for n in range(1, 6)]
CREASED = [str(n) for n in range(1, CREASES + 1)]
CREASE_DIRECTIONS = [("Mountain", "Mountain Fold"), ("Valley", "Valley Fold")]
CREASE_PRESSURES = [("Low", "Light"), ("Standard", "Standard"), ("High", "Strong")]
# Evenly spread along an A4 sheet until the operator measures the job.
CREASE_DEFAULT_POSITIONS = ["50.00", "100.00", "150.00", "200.00", "250.00"]

TOP_AND_TAIL_MODES = [("None", "Off"), ("FinishSize", "By Finished Size"), ("CutSize", "By Cut Widths")]
TRIMMER_MODES = [("None", "Off"), ("FinishedSize", "By Finished Size"), ("CutSize", "By Cut Width")]
FASCICLE_MODES = [("None", "Off"), ("On", "Divide Booklet into Fascicles")]

TEXTS = {
    "Staple, Punch and Fold": "ステープル・パンチ・折り",
    "Crease": "クリース",
    "Number of Creases": "クリースの数",
    "No Crease": "なし",
    "1 Crease": "1本",
    "2 Creases": "2本",
    "3 Creases": "3本",
    "4 Creases": "4本",
    "5 Creases": "5本",
    "Mountain Fold": "山折り",
    "Valley Fold": "谷折り",
    "Light": "弱",
    "Standard": "標準",
    "Strong": "強",
    "Trimming": "断裁",
    "Top and Tail Trim": "天地断裁",
    "By Finished Size": "仕上がりサイズで指定",
    "By Cut Widths": "断裁幅で指定",
    "By Cut Width": "断裁幅で指定",
    "Finished Size (mm)": "仕上がりサイズ（mm）",
    "Tail Cut (mm)": "地の断裁幅（mm）",
    "Top Cut (mm)": "天の断裁幅（mm）",
    "Face Trim": "小口断裁",
    "Finished Width (mm)": "仕上がり幅（mm）",
    "Cut Width (mm)": "断裁幅（mm）",
    "Fascicles": "分冊",
    "Divide Booklet into Fascicles": "小冊子を分冊する",
    "Sheets per Fascicle": "1分冊あたりの枚数",
}
for _n in range(1, CREASES + 1):
    TEXTS[f"Crease {_n} Position (mm)"] = f"クリース{_n}の位置（mm）"
    TEXTS[f"Crease {_n} Direction"] = f"クリース{_n}の方向"
    TEXTS[f"Crease {_n} Pressure"] = f"クリース{_n}の圧力"


def number(keyword, title, low, high, default, **extra):
    d = {
        "mainKeyword": keyword,
        "control_type": "TextField_number",
        "text": title,
        "min": low,
        "max": high,
        "desc_text": "%@ – %@",
        "defchoice": default,
        "default": default,
    }
    d.update(extra)
    return d


def crease_keywords(n):
    return [f"CreasePosition{n}", f"CreaseDirection{n}", f"CreasePressureLevel{n}"]


def finisher_work(g):
    """The settings that only the finisher does, each with the values that
    need it and the value that leaves it off."""
    return [
        ("CreaseNum", CREASED, "0"),
        ("TopAndTailTrim", [m for m, _ in TOP_AND_TAIL_MODES if m != "None"], "None"),
        ("TrimmerMode", [m for m, _ in TRIMMER_MODES if m != "None"], "None"),
    ]


def describe(ui, g):
    # Sets the finisher creases, trims or does not take leave it by the
    # finisher's tray only; the stacker trays and the finisher's top tray
    # take flat sheets.
    no_finisher_trays = g.STACKER_TRAYS + [g.FINISHER_TOP]
    tray_conflicts = {}
    tray_conditions = {}
    for keyword, values, off in finisher_work(g):
        for tray in no_finisher_trays:
            g.merge(tray_conflicts, {tray: {keyword: g.restore_each(values, off)}})
        for tray, _ in g.OUTPUT_TRAYS:
            if tray:
                g.merge(tray_conditions, {tray: {keyword: tray not in no_finisher_trays}})
    g.merge(ui["OutputTray"], {"conflict": tray_conflicts, "condition": tray_conditions})

    def against_tray(values):
        return {v: {"OutputTray": g.restore_each(no_finisher_trays, g.FINISHER)} for v in values}

    # The creaser sits before the saddle unit and the Z-folder, which
    # crease the sheet themselves: no creases with either.
    crease_conflict = against_tray(CREASED)
    for n in CREASED:
        g.merge(crease_conflict, {n: {"StapleMode": g.restore_each(g.SADDLES, "None"),
                                      "Fold": g.restore_each(g.ZFOLDS, "None")}})
    for saddle in g.SADDLES:
        g.merge(ui["StapleMode"], {"conflict": {saddle: {"CreaseNum": g.restore_each(CREASED, "0")}}})
    for zfold in g.ZFOLDS:
        g.merge(ui["Fold"], {"conflict": {zfold: {"CreaseNum": g.restore_each(CREASED, "0")}}})

    crease_condition = {}
    for count, _ in CREASE_COUNTS:
        crease_condition[count] = {}
        for n in range(1, CREASES + 1):
            for keyword in crease_keywords(n):
                crease_condition[count][keyword] = n <= int(count)
    ui["CreaseNum"] = g.popup("CreaseNum", "Number of Creases", CREASE_COUNTS, "0",
                              condition=crease_condition, conflict=crease_conflict)
    for n in range(1, CREASES + 1):
        position, direction, pressure = crease_keywords(n)
        ui[position] = number(position, f"Crease {n} Position (mm)", "1.00", "480.00",
                              CREASE_DEFAULT_POSITIONS[n - 1])
        ui[direction] = g.popup(direction, f"Crease {n} Direction", CREASE_DIRECTIONS, "Mountain")
        ui[pressure] = g.popup(pressure, f"Crease {n} Pressure", CREASE_PRESSURES, "Standard")

    top_and_tail = [m for m, _ in TOP_AND_TAIL_MODES if m != "None"]
    ui["TopAndTailTrim"] = g.popup(
        "TopAndTailTrim", "Top and Tail Trim", TOP_AND_TAIL_MODES, "None", conflict=against_tray(top_and_tail),
        condition={m: {"TopAndTailTrimFinishSize": m == "FinishSize",
                       "TopAndTailTrimRearCutSize": m == "CutSize",
                       "TopAndTailTrimFrontCutSize": m == "CutSize"} for m, _ in TOP_AND_TAIL_MODES})
    ui["TopAndTailTrimFinishSize"] = number("TopAndTailTrimFinishSize", "Finished Size (mm)", "100.00", "480.00",
                                            "280.00", isParagraph=True)
    ui["TopAndTailTrimRearCutSize"] = number("TopAndTailTrimRearCutSize", "Tail Cut (mm)", "0.00", "30.00",
                                             "5.00", isParagraph=True)
    ui["TopAndTailTrimFrontCutSize"] = number("TopAndTailTrimFrontCutSize", "Top Cut (mm)", "0.00", "30.00",
                                              "5.00", isParagraph=True)

    trimmer = [m for m, _ in TRIMMER_MODES if m != "None"]
    ui["TrimmerMode"] = g.popup(
        "TrimmerMode", "Face Trim", TRIMMER_MODES, "None", conflict=against_tray(trimmer),
        condition={m: {"TrimmerFinishedSize": m == "FinishedSize", "TrimmerCutSize": m == "CutSize"}
                   for m, _ in TRIMMER_MODES})
    ui["TrimmerFinishedSize"] = number("TrimmerFinishedSize", "Finished Width (mm)", "80.00", "320.00", "200.00",
                                       isParagraph=True)
    ui["TrimmerCutSize"] = number("TrimmerCutSize", "Cut Width (mm)", "0.00", "30.00", "5.00", isParagraph=True)

    ui["FascicleMode"] = g.popup("FascicleMode", "Fascicles", FASCICLE_MODES, "None",
                                 condition={"None": {"NumberOfFascicle": False}, "On": {"NumberOfFascicle": True}})
    ui["NumberOfFascicle"] = number("NumberOfFascicle", "Sheets per Fascicle", "1", "50", "16", isParagraph=True)
