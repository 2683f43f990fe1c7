#!/usr/bin/env python3
"""The include-order check on small trees of its own: each planted fault is found, named and
fails the check; an allowed include passes while it is needed."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check_include_order.py")


class IncludeOrder(unittest.TestCase):
    def tree(self, files, allow=None):
        root = tempfile.mkdtemp(prefix="include-order-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", root]))
        for path, includes in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("#pragma once\n" + "".join(f'#include "{i}"\n' for i in includes))
        args = [sys.executable, CHECKER, root]
        if allow is not None:
            with open(os.path.join(root, "allow.txt"), "w") as f:
                f.write(allow)
            args += ["--allow", os.path.join(root, "allow.txt")]
        return subprocess.run(args, capture_output=True, text=True)

    def assertFault(self, result, text):
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn(text, result.stdout)

    def test_includes_down_the_layers_pass(self):
        result = self.tree({
            "platform/engine/world.h": [],
            "platform/ui/label.h": ["platform/engine/world.h"],
            "foundation/a.h": ["platform/ui/label.h"],
            "data/b.h": ["foundation/a.h"],
            "startup/c.h": ["data/b.h", "tutorial/t.h"],
            "tutorial/t.h": ["foundation/a.h"],
            "tutorial/scripts/s.h": ["startup/c.h", "tutorial/t.h"],
            "server/s.h": ["platform/engine/world.h"],
            "app/zunt/root.h": ["server/s.h", "tutorial/scripts/s.h"],
        })
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_planted_upward_include_fails(self):
        result = self.tree({"foundation/popups/modals.h": ["data/models/currency.h"],
                            "data/models/currency.h": []})
        self.assertFault(result, "foundation/popups/modals.h:2: includes data/models/currency.h: "
                                 "foundation (rank 1) includes data (rank 2)")

    def test_the_tutorial_controller_may_not_include_its_scripts(self):
        result = self.tree({"tutorial/controller.h": ["tutorial/scripts/part1.h"], "tutorial/scripts/part1.h": []})
        self.assertFault(result, "tutorial (rank 2) includes tutorial/scripts (rank 6)")

    def test_client_and_server_stay_apart(self):
        result = self.tree({"startup/setup.cpp": ["server/backend/service.h"], "server/backend/service.h": [],
                            "server/backend/handler.cpp": ["data/model.h"], "data/model.h": []})
        self.assertFault(result, "startup/setup.cpp:2: includes server/backend/service.h: client code may not include server/")
        self.assertFault(result, "server/backend/handler.cpp:2: includes data/model.h: server/ may include only platform/ and server/")

    def test_folders_of_one_rank_in_a_cycle_fail(self):
        result = self.tree({"data/a.h": ["startup/b.h"], "startup/b.h": ["data/a.h"],
                            "platform/ui/w.h": ["platform/window/x.h"], "platform/window/x.h": ["platform/ui/w.h"]})
        self.assertFault(result, "folders of one rank include each other in a cycle: data, startup")
        self.assertFault(result, "folders of one rank include each other in a cycle: platform/ui, platform/window")

    def test_the_allow_list_lets_an_entry_through_only_while_it_is_needed(self):
        files = {"foundation/a.h": ["data/b.h"], "data/b.h": []}
        self.assertEqual(self.tree(files, allow="foundation/a.h -> data/b.h  # for now\n").returncode, 0)
        stale = self.tree({"foundation/a.h": [], "data/b.h": []}, allow="foundation/a.h -> data/b.h\n")
        self.assertFault(stale, "allow-list entry no longer needed, remove it: foundation/a.h -> data/b.h")


if __name__ == "__main__":
    unittest.main()
