"""The one lintian tag lint_changes.py lets through, and only that."""

import unittest
from unittest import mock

import lint_changes

APPSTREAM = ('W: bpmcounter: appstream-metadata-validation-failed '
             'Problems reported by "appstreamcli validate-tree".')


class Accepted(unittest.TestCase):
    def accepted(self, line, homepage_alone=True):
        with mock.patch.object(lint_changes, "passes_without_a_homepage",
                               return_value=homepage_alone) as validate:
            result = lint_changes.accepted(line, "x.changes")
        return result, validate.called

    def test_the_appstream_tag_only_when_the_homepage_is_the_one_issue(self):
        self.assertEqual(self.accepted(APPSTREAM), (True, True))
        self.assertEqual(self.accepted(APPSTREAM, homepage_alone=False), (False, True))

    def test_not_at_another_level_or_for_another_package(self):
        self.assertEqual(self.accepted(APPSTREAM.replace("W:", "E:", 1)), (False, False))
        self.assertEqual(self.accepted(APPSTREAM.replace("W:", "O:", 1)), (False, False))
        self.assertEqual(self.accepted(APPSTREAM.replace("bpmcounter", "other", 1)),
                         (False, False))

    def test_no_other_tag(self):
        # The Standards-Version tags among them: each build declares its
        # release's policy, so neither may arise.
        for line in ("I: bpmcounter source: out-of-date-standards-version 4.6.2 "
                     "(released 2022-12-17) (current is 4.7.2)",
                     "W: bpmcounter source: newer-standards-version 4.7.2 (current is 4.6.2)",
                     "W: bpmcounter source: build-depends-on-obsolete-package "
                     "Build-Depends: pkg-config => pkgconf",
                     "X: bpmcounter source: very-long-line-length-in-source-file 518 > 512 "
                     "[docs/releasing.md:7]",
                     "I: bpmcounter: unused-override appstream-metadata-validation-failed",
                     "E: bpmcounter: alien-tag appstream-metadata-validation-failed"):
            self.assertEqual(self.accepted(line), (False, False), line)


if __name__ == "__main__":
    unittest.main()
