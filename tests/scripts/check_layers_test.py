#!/usr/bin/env python3
"""scripts/check-layers fed small fake trees: a clean one passes, and each
kind of fault added to it fails with a line naming the kind and the file."""
import os
import shutil
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

PLATFORM_CMAKE = """
orvane_component(orvane_base FOLDERS platform/fs platform/paths LINK Qt6::Core)
orvane_component(orvane_ssh
  FOLDERS platform/ssh platform/sftp
  LINK Qt6::Core PkgConfig::LIBSSH
  PRIVATE_LINK orvane_base)  # orvane_terminal in a comment is no link
orvane_component(orvane_terminal FOLDERS platform/terminal LINK Qt6::Core)
orvane_component(orvane_http FOLDERS platform/http LINK Qt6::Network)
"""

# A tree where every include runs one way. It has what must not be taken for
# a fault: ssh <-> sftp inside one component, a known cycle in core, an
# include in a comment, a sibling include, outside headers.
CLEAN = {
    "platform/CMakeLists.txt": PLATFORM_CMAKE,
    "platform/fs/files.h": "#pragma once\n#include <QString>\n",
    "platform/paths/dirs.h": '#include "platform/fs/files.h"\n',
    "platform/ssh/client.h": '#include "platform/sftp/session.h"\n#include <libssh/libssh.h>\n',
    "platform/ssh/client.cpp": '#include "client.h"\n#include "platform/fs/files.h"\n',
    "platform/sftp/session.h": '#include "../ssh/client.h"\n',
    "platform/terminal/screen.h": "/*\n#include \"platform/ssh/client.h\"\n*/\n#include <vterm.h>\n",
    "platform/http/client.cpp": "#include <QNetworkAccessManager>\n",
    "api/envelope.h": "#include <QJsonObject>\n#include <optional>\n",
    "core/common/util.h": '#include "platform/terminal/screen.h"\n#include "api/envelope.h"\n',
    "core/session/term_model.h": '#include "core/common/util.h"\n#include "core/session/sftp/files.h"\n',
    "core/session/sftp/files.h": '#include "core/session/term_model.h"\n',
    "view/page/page.h": '#include <core/session/term_model.h>\n#include <QWidget>\n',
    "server/main.cpp": '#include "api/envelope.h"\n#include "platform/paths/dirs.h"\n#include <QCoreApplication>\n',
    "app/main.cpp": '#include "view/page/page.h"\n',
    # Colours: the theme holds literals; a view may clear to Qt::transparent,
    # name a theme colour, mention one in a comment, show one in an interface
    # text, and use "#Name" selectors and hex numbers that are no colour.
    "view/common/theme/colors.h": 'constexpr unsigned accent = 0xFF2B64F6;\nQColor ink() { return QColor(0, 0, 0); }\n',
    "view/page/paint.cpp": (
        'void paint() {\n'
        '    pixmap.fill(Qt::transparent);\n'
        '    p.setPen(AppColors::shade(dark, 22));  // was QColor(0, 0, 0, 22), #000\n'
        '    /* Qt::black */ sheet = QStringLiteral("#Card { background: %1; } #Add { }");\n'
        '    hint = tr("颜色如 #FF5733");\n'
        '    mask = 0xFF;\n'
        '    url = "http://host/#fff-section"; char c = \'"\'; QColor x = theme.color;\n'
        '}\n'),
}

# Each fault: files added to the clean tree, and what the report must say.
FAULTS = [
    ("an upward include in angle brackets", {"core/common/bad.cpp": "#include <view/page/page.h>\n"},
     "upward include: core/common/bad.cpp:1 -> view/page/page.h"),
    ("an upward include with spaces after the hash", {"core/common/bad.cpp": '\n#  include "view/page/page.h"\n'},
     "upward include: core/common/bad.cpp:2 -> view/page/page.h"),
    ("an upward include by a relative path", {"platform/terminal/bad.cpp": '#include "../../core/common/util.h"\n'},
     "upward include: platform/terminal/bad.cpp:1 -> core/common/util.h"),
    ("a top folder without a level", {"tools/tool.cpp": '#include "view/page/page.h"\n'},
     "folder without a level: src/tools"),
    ("api including platform", {"api/bad.h": '#include "platform/fs/files.h"\n'},
     "api includes outside itself: api/bad.h:1 -> platform/fs/files.h"),
    ("api including core", {"api/bad.h": '#include "core/common/util.h"\n'},
     "upward include: api/bad.h:1 -> core/common/util.h"),
    ("api including Qt Gui", {"api/bad.h": "#include <QColor>\n"}, "api includes more than Qt Core: api/bad.h:1 -> <QColor>"),
    ("api including another library", {"api/bad.h": "#include <nlohmann/json.hpp>\n"},
     "api includes more than Qt Core: api/bad.h:1 -> <nlohmann/json.hpp>"),
    ("server including ssh", {"server/bad.cpp": '#include "platform/ssh/client.h"\n'},
     "server includes more than api and platform base: server/bad.cpp:1 -> platform/ssh/client.h"),
    ("server including core", {"server/bad.cpp": '#include "core/common/util.h"\n'},
     "server includes more than api and platform base: server/bad.cpp:1 -> core/common/util.h"),
    ("server including Qt Widgets", {"server/bad.cpp": "#include <QWidget>\n"}, "server includes QtWidgets: server/bad.cpp:1"),
    ("server including Qt Gui by module path", {"server/bad.cpp": "#include <QtGui/QColor>\n"},
     "server includes QtGui: server/bad.cpp:1"),
    ("server including libssh", {"server/bad.cpp": "#include <libssh/libssh.h>\n"}, "server includes libssh: server/bad.cpp:1"),
    ("a component including one it does not link",
     {"platform/terminal/bad.cpp": '#include "platform/ssh/client.h"\n'},
     "undeclared component dependency: platform/terminal/bad.cpp:1 (orvane_terminal) -> platform/ssh/client.h (orvane_ssh)"),
    ("a platform folder in no component", {"platform/extra/thing.h": "#pragma once\n"},
     "platform folder without a component: src/platform/extra"),
    ("an include against core's order", {"core/common/bad.cpp": '#include "core/session/term_model.h"\n'},
     "include against core's order: core/common/bad.cpp:1 (common) -> core/session/term_model.h (session)"),
    ("a core folder with no place in the order", {"core/gadgets/g.h": '#include "core/common/util.h"\n'},
     "core folder without a place in the order: gadgets"),
    ("a folder cycle in view", {"view/other/other.h": '#include "view/page/page.h"\n',
                                "view/page/back.h": '#include "view/other/other.h"\n'},
     "folder cycle: view/other <-> view/page"),
    ("a cycle between platform components",
     {"platform/fs/bad.h": '#include "platform/ssh/client.h"\n'},
     "folder cycle: orvane_base <-> orvane_ssh"),
    ("Qt's HTTP classes outside the HTTP component", {"core/common/fetch.cpp": "#include <QNetworkReply>\n"},
     "HTTP outside platform/http: core/common/fetch.cpp:1 -> <QNetworkReply>"),
    ("a colour by numbers in a view", {"view/page/bad.cpp": "void f() {\n  p.fillRect(r, QColor(0, 0, 0, 22));\n}\n"},
     "colour literal outside the theme: view/page/bad.cpp:2: QColor(0"),
    ("a named colour variable by numbers", {"view/page/bad.cpp": "const QColor blue(0x25, 0x63, 0xEB);\n"},
     "colour literal outside the theme: view/page/bad.cpp:1: QColor blue(0"),
    ("one of Qt's named colours in a view", {"view/page/bad.cpp": "QColor ink = dark ? Qt::white : Qt::black;\n"},
     "colour literal outside the theme: view/page/bad.cpp:1: Qt::black"),
    ("a 32-bit colour value in a view", {"view/page/bad.h": "constexpr QRgb mark = 0xFFE58E1A;\n"},
     "colour literal outside the theme: view/page/bad.h:1: 0xFFE58E1A"),
    ("a hex colour in a style sheet", {"view/page/bad.cpp": 'auto s = QStringLiteral("QLabel { color: #a0a0a4; }");\n'},
     "colour literal outside the theme: view/page/bad.cpp:1: #a0a0a4"),
    ("an rgba() colour in a style sheet",
     {"view/page/bad.cpp": 'auto s = QStringLiteral("#Card { background: rgba(128,128,128,0.08); }");\n'},
     "colour literal outside the theme: view/page/bad.cpp:1: rgba(1"),
    ("a CSS named colour in a style sheet", {"view/page/bad.cpp": 'auto s = QStringLiteral("QPushButton { color: white; }");\n'},
     "colour literal outside the theme: view/page/bad.cpp:1: color: white"),
    ("a known cycle grown by another folder",
     {"core/session/monitor/m.h": '#include "core/session/term_model.h"\n#include "core/session/extra/e.h"\n',
      "core/session/extra/e.h": '#include "core/session/monitor/m.h"\n'},
     "folder cycle: core/session/extra <-> core/session/monitor"),
]

QT_HEADERS = {"QtCore": ["QString", "QJsonObject", "QCoreApplication"], "QtGui": ["QColor"], "QtWidgets": ["QWidget"]}


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def run_check(files, qt):
    with tempfile.TemporaryDirectory() as src:
        write_tree(src, files)
        result = subprocess.run([sys.executable, CHECK, src], capture_output=True, text=True,
                                env=dict(os.environ, ORVANE_QT_HEADERS=qt))
        return result.returncode, result.stdout + result.stderr


def main():
    failures = []
    with tempfile.TemporaryDirectory() as qt:
        for module, names in QT_HEADERS.items():
            for name in names:
                write_tree(qt, {f"{module}/{name}": ""})
        code, output = run_check(CLEAN, qt)
        if code != 0:
            failures.append(f"the clean tree failed:\n{output}")
        for name, extra, expected in FAULTS:
            code, output = run_check({**CLEAN, **extra}, qt)
            if code != 1 or expected not in output:
                failures.append(f"{name}: exit {code}, expected a line with\n    {expected}\n  got:\n{output}")
    for failure in failures:
        print("FAIL " + failure)
    if not failures:
        print("check-layers: the clean tree passes and every kind of fault is named")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
