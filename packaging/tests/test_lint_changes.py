"""The two lintian tags lint_changes.py lets through, and only those."""

import unittest
from unittest import mock

import lint_changes

OUT_OF_DATE = ("I: bpmcounter source: out-of-date-standards-version 4.6.2 "
               "(released 2022-12-17) (current is 4.7.2)")
APPSTREAM = ('W: bpmcounter: appstream-metadata-validation-failed '
             'Problems reported by "appstreamcli validate-tree".')


class Accepted(unittest.TestCase):
    def accepted(self, line, declared="4.6.2", newest="4.7.2.1", homepage_alone=True):
        with mock.patch.object(lint_changes, "passes_without_a_homepage",
                               return_value=homepage_alone) as validate:
            result = lint_changes.accepted(line, declared, newest, "x.changes")
        return result, validate.called

    def test_an_older_declared_policy_is_let_through_from_a_newer_lintian(self):
        self.assertEqual(self.accepted(OUT_OF_DATE), (True, False))

    def test_not_from_a_lintian_whose_newest_policy_is_the_declared_one(self):
        self.assertFalse(self.accepted(OUT_OF_DATE, newest="4.6.2.0")[0])

    def test_not_when_the_tag_names_another_version(self):
        self.assertFalse(self.accepted(OUT_OF_DATE, declared="4.6.1")[0])

    def test_not_at_another_level_or_for_another_package(self):
        self.assertFalse(self.accepted(OUT_OF_DATE.replace("I:", "W:", 1))[0])
        self.assertFalse(self.accepted(OUT_OF_DATE.replace("bpmcounter", "other", 1))[0])

    def test_not_for_a_binary_package_alone_which_declares_no_policy(self):
        self.assertFalse(self.accepted(OUT_OF_DATE, declared=None)[0])

    def test_the_appstream_tag_only_when_the_homepage_is_the_one_issue(self):
        self.assertEqual(self.accepted(APPSTREAM), (True, True))
        self.assertEqual(self.accepted(APPSTREAM, homepage_alone=False), (False, True))

    def test_no_other_tag(self):
        for line in ("W: bpmcounter source: build-depends-on-obsolete-package "
                     "Build-Depends: pkg-config => pkgconf",
                     "W: bpmcounter source: newer-standards-version 4.7.2 (current is 4.6.2)",
                     "I: bpmcounter: unused-override appstream-metadata-validation-failed",
                     "E: bpmcounter: alien-tag appstream-metadata-validation-failed"):
            self.assertEqual(self.accepted(line), (False, False), line)


class Versions(unittest.TestCase):
    def test_the_editorial_fourth_number_is_not_a_newer_policy(self):
        self.assertEqual(lint_changes.version_key("4.6.2.0"), lint_changes.version_key("4.6.2"))
        self.assertLess(lint_changes.version_key("4.6.2"), lint_changes.version_key("4.7.0"))
        self.assertLess(lint_changes.version_key("4.6.10"), lint_changes.version_key("4.7"))
        self.assertLess(lint_changes.version_key("4.6.2"), lint_changes.version_key("4.6.10"))


if __name__ == "__main__":
    unittest.main()
