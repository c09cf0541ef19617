#!/usr/bin/env python3
"""The layer check on small trees: clean ones pass, an upward include or link fails and is named."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


CLEAN = {
    "engine/core/World.h": "#pragma once\n",
    "app/GameManager.h": '#include "engine/core/World.h"\n',
    "account/AccountManager.h": '#include "app/GameManager.h"\n#include "saves/GameSave.h"\n',
    "saves/GameSave.h": '#include "app/GameManager.h"\n',
    "play/PlayGameScene.h": '#include "account/AccountManager.h"\n#include <vector>\n',
    "account/CMakeLists.txt": "ostrine_library(account DEPS app play_saves engine)\n",
    "saves/CMakeLists.txt": "ostrine_library(play_saves DEPS app engine)\n",
    "app/CMakeLists.txt": "ostrine_library(app DEPS engine nlohmann_json::nlohmann_json)\n",
    "app/FrameTypes.cpp": "namespace app {\nvoid bindAll(B& b) { b.bind<GameManager>(\"GameManager\"); }\n}\n",
    "app/Ids.h": "namespace app {\nstruct Id {};\n}\n",
    "menus/MainMenuScene.h": "namespace app {\nclass GameManager;\n}\nnamespace menus {\nclass MainMenuScene {};\n}\n",
    "menus/Settings.cpp": "namespace menus {\nvoid f() { findObjectOfType<Unbound>(); }\n}\n",
}


class LayerCheckTest(unittest.TestCase):
    def test_a_tree_whose_dependencies_point_down_passes(self):
        code, out = run_on(CLEAN)
        self.assertEqual(code, 0, out)

    def test_upward_dependencies_fail_and_are_named(self):
        cases = [
            ("frame includes a subsystem", "app/GameManager.cpp", '#include "account/AccountManager.h"\n',
             "app/GameManager.cpp: includes account/AccountManager.h"),
            ("toolkit includes the frame", "toolkit/MyLogger.cpp", '#include "app/GameManager.h"\n',
             "toolkit/MyLogger.cpp: includes app/GameManager.h"),
            ("saves include their owner", "saves/GameSave.cpp", '#include "account/AccountManager.h"\n',
             "saves/GameSave.cpp: includes account/AccountManager.h"),
            ("engine includes the platform", "engine/core/Prefs.cpp", '#include "platform/region/Region.h"\n',
             "engine/core/Prefs.cpp: includes platform/region/Region.h"),
            ("a link forms a cycle", "app/CMakeLists.txt", "ostrine_library(app DEPS engine account)\n",
             "app links account"),
            ("the frame forward-declares a subsystem's type", "app/GameManager.h",
             "namespace menus {\nclass MainMenuScene;\nstruct Other;\n}\nnamespace app {\nclass GameManager {};\n}\n",
             "app/GameManager.h: forward-declares menus::MainMenuScene (menus is above app)"),
            ("a world scan for a bound type", "play/PlayGameScene.cpp",
             "namespace play {\nvoid f() { findObjectOfType<app::GameManager>(); }\n}\n",
             "play/PlayGameScene.cpp: findObjectOfType<app::GameManager> on a type the container binds"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                files = dict(CLEAN)
                files[path] = text
                files["account/CMakeLists.txt"] = "ostrine_library(account DEPS app engine)\n"
                code, out = run_on(files)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == "__main__":
    unittest.main()
