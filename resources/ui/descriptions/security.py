"""Security and Job pane: secure print, job authentication, mail notice at
the end of the job, the job folder on the print server and sample print.

Passwords are held in clear by the controls; the converter encodes them on
their way to the print settings."""

TEXTS = {
    "Secure Print": "セキュリティープリント",
    "Password": "パスワード",
    "Job Authentication": "ジョブ認証",
    "User ID Type": "ユーザーIDの種類",
    "Specified User ID": "指定したユーザーID",
    "Login Name of This Computer": "このコンピューターのログイン名",
    "User ID": "ユーザーID",
    "Authentication Password": "認証パスワード",
    "E-mail When the Job Ends": "ジョブ終了をメールで通知",
    "E-mail Address": "メールアドレス",
    "Job Folder": "ジョブフォルダー",
    "Sample Print": "サンプルプリント",
    "Print All Sets": "すべての部数を印刷",
    "One Sample Set, Then the Rest": "1部印刷後、残りを印刷",
    "One Sample Set, Then Hold the Rest": "1部印刷後、残りを保留",
    "Resource Password": "リソースのパスワード",
}

# A sample set is printed at once: a held secure job prints nothing before its
# password is entered, so the two exclude each other.
SAMPLE_MODES = [
    ("Off", "Print All Sets"),
    ("SampleThenPrint", "One Sample Set, Then the Rest"),
    ("SampleThenHold", "One Sample Set, Then Hold the Rest"),
]
SAMPLES = [kw for kw, _ in SAMPLE_MODES if kw != "Off"]
# The sample set is offset from the rest so the operator finds it.
SAMPLE_OFFSET = "Set"


def switch(keyword, dependents):
    """A check box that enables its dependent fields only while it is on."""
    return {"True": {d: True for d in dependents}, "False": {d: False for d in dependents}}


def password(keyword, title, digits):
    return {"mainKeyword": keyword, "control_type": "SecureTextField_text", "text": title, "text_type": "ASCII",
            "max_digit": digits, "defchoice": "", "default": ""}


def text_field(keyword, title, digits, **extra):
    d = {"mainKeyword": keyword, "control_type": "TextField_text", "text": title, "max_digit": digits,
         "defchoice": "", "default": ""}
    d.update(extra)
    return d


def describe(ui, g):
    ui["SecurityPrint"] = g.checkbox(
        "SecurityPrint", "Secure Print",
        condition=switch("SecurityPrint", ["SecurityPrintPassword"]),
        conflict={"True": {"SamplePrintMode": g.restore_each(SAMPLES, "Off")}})
    ui["SecurityPrintPassword"] = password("SecurityPrintPassword", "Password", 12)

    ui["AuthJob"] = g.checkbox(
        "AuthJob", "Job Authentication",
        condition=switch("AuthJob", ["AuthJobUserIdType", "AuthJobPassword"]))
    # The login name is filled in when the job goes out; only a specified
    # user ID is typed.
    ui["AuthJobUserIdType"] = g.popup(
        "AuthJobUserIdType", "User ID Type", [("ID", "Specified User ID"), ("Login", "Login Name of This Computer")],
        "ID", condition={"ID": {"AuthJobUserId": True}, "Login": {"AuthJobUserId": False}})
    ui["AuthJobUserId"] = text_field("AuthJobUserId", "User ID", 32, text_type="ASCII")
    ui["AuthJobPassword"] = password("AuthJobPassword", "Authentication Password", 32)
    # Opens the job resources (forms, watermarks, templates) locked on the
    # print server that the job uses; empty for unlocked ones.
    ui["RscPassword"] = password("RscPassword", "Resource Password", 32)

    ui["MailNotifyJobEnd"] = g.checkbox(
        "MailNotifyJobEnd", "E-mail When the Job Ends",
        condition=switch("MailNotifyJobEnd", ["MailAddress"]))
    ui["MailAddress"] = text_field("MailAddress", "E-mail Address", 128, text_type="EMAIL")

    # The print server's folders; its first row is the common folder, whose
    # keyword is empty.
    ui["JobFolder"] = g.popup("JobFolder", "Job Folder", [], "", deviceList="JobFolder")
    ui["SamplePrintMode"] = g.popup(
        "SamplePrintMode", "Sample Print", SAMPLE_MODES, "Off",
        conflict={s: {"SecurityPrint": g.restore_each(["True"], "False")} for s in SAMPLES},
        cooperation={s: {"OffsetMode": SAMPLE_OFFSET} for s in SAMPLES})
