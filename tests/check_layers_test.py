#!/usr/bin/env python3
"""scripts/check-layers on small trees of its own: the includes it lets
through, and for each one it must refuse, the file and line it names."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "check-layers")
ORDER = "Folder order: `platform` < `state` < `match`, `menus` < `app`\n"
# Headers every tree has, one per folder.
BASE = {
    "src/platform/engine.h": "",
    "src/state/values.h": '#include "platform/engine.h"\n',
    "src/match/match.h": '#include "state/values.h"\n',
    "src/menus/title.h": '#include "state/values.h"\n#include "platform/engine.h"\n',
    "src/app/game.cpp": '#include "menus/title.h"\n#include "match/match.h"\n',
}


def run(files, doc=ORDER):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**BASE, **files, "docs/architecture.md": "# Architecture\n\n" + doc}.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, check=False)
        return done.returncode, done.stderr


class CheckLayers(unittest.TestCase):
    def test_includes_that_keep_the_order(self):
        cases = [
            ("only the tree's own includes", {}),
            ("its own folder", {"src/state/more.cpp": '#include "state/values.h"\n'}),
            ("beside itself", {"src/state/more.cpp": '#include "values.h"\n'}),
            ("a system header", {"src/state/more.cpp": "#include <vector>\n#include <SDL.h>\n"}),
            ("two ranks down", {"src/app/more.cpp": '#include <platform/engine.h>\n'}),
            ("a test includes anything", {"tests/t.cpp": '#include "app/game.h"\n#include "menus/title.h"\n'}),
            ("a file that is not source", {"src/state/notes.txt": '#include "app/game.h"\n'}),
        ]
        for what, files in cases:
            code, err = run(files)
            self.assertEqual((code, err), (0, ""), what)

    def test_includes_that_break_it_are_named_by_file_and_line(self):
        cases = [
            ("state into menus", {"src/state/save.cpp": '// Saving\n#include "menus/title.h"\n'},
             "src/state/save.cpp:2: state includes menus/title.h, a higher folder"),
            ("between folders of one rank", {"src/match/result.cpp": '#include "menus/title.h"\n'},
             "src/match/result.cpp:1: match includes menus/title.h, a folder of the same rank"),
            ("from a header, in angle brackets", {"src/platform/more.h": "#pragma once\n#include <state/values.h>\n"},
             "src/platform/more.h:2: platform includes state/values.h, a higher folder"),
            ("by a relative path", {"src/state/deep/more.cpp": '#include "../../app/game.cpp"\n'},
             "src/state/deep/more.cpp:1: state includes ../../app/game.cpp, a higher folder"),
            ("behind a condition", {"src/menus/web.cpp": '#ifdef __EMSCRIPTEN__\n#  include "app/game.cpp"\n#endif\n'},
             "src/menus/web.cpp:2: menus includes app/game.cpp, a higher folder"),
            ("a folder with no place", {"src/extra/thing.cpp": '#include "state/values.h"\n'},
             "src/extra: not in the folder order"),
        ]
        for what, files, fault in cases:
            code, err = run(files)
            self.assertEqual(code, 1, what)
            self.assertIn(fault, err, what)
            self.assertIn("check-layers: 1 fault in the folder order", err, what)

    def test_a_page_without_the_order_fails(self):
        code, err = run({}, doc="Layers, lowest first: platform, state\n")
        self.assertEqual(code, 1)
        self.assertIn('has no line "Folder order: ..."', err)


if __name__ == "__main__":
    unittest.main()
