// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallywick {

// Placeholders: the parts of a text that a program fills in, which a
// translation must keep. A text is read from the start; at each "{" or "%"
// the first of these forms that fits is taken and reading goes on after it,
// and where none fits the character is plain text:
//
//   {{ name }}  "{{", a name, "}}". The name is everything between, which
//               holds no "{" or "}", with spaces, tabs, line feeds and
//               carriage returns trimmed from both ends; it must not be
//               empty. "{{name}}" and "{{  name }}" are the same placeholder,
//               shown as "{{ name }}". Inner spacing is kept, so
//               "{{ a | b }}" differs from "{{ a|b }}".
//   {name}      "{", an ASCII letter or "_", then ASCII letters, digits or
//               "_", then "}". No spaces: "{ name }" is plain text.
//   {0}         "{", ASCII digits, "}", compared as written ("{00}" is not
//               "{0}").
//   %s          printf: "%", an optional position ("1$": digits that do not
//               start with 0, then "$"), flags among "-+0#", a width (digits),
//               a precision ("." and digits), a length among hh h ll l z j t
//               L, then one of s d i u f x X @. "%1$s", "%-5d", "%.2f" and
//               "%lld" are placeholders; the whole of one is compared, so
//               "%1$s" is not "%s" and "%.1f" is not "%.2f". A space is not
//               a flag, so "50 % off" and "100% done" hold none.
//   %%          an escaped percent: plain text, and it ends there, so "%%s"
//               holds no placeholder and "%%%s" holds "%s".
//
// So "{{ x }}" is read as one placeholder, never also as "{x}"; a "{" that
// nothing closes is plain text, and reading goes on after it ("{{x}" holds
// "{x}"). Only ASCII characters make up the forms, so text in any script
// may stand right beside a placeholder, and a name between "{{" and "}}"
// may be in any script too.
//
// Two texts hold the same placeholders when each form stands as many times
// in one as in the other, in any order: word order differs between
// languages, and a position ("%1$s") says which value goes where.
//
// A text without "{" and "%" holds none, and comparing texts that keep
// their placeholders in the same order allocates nothing: the status walks
// a million texts.

/// The placeholders of `text` (UTF-8), in the order they stand, each as a
/// reason shows it.
std::vector<std::string> placeholdersOf(std::string_view text);
QStringList placeholdersOf(QStringView text);

/// True when `translation` holds the placeholders of `reference`, or is
/// empty: an empty text is told apart as such, not as a placeholder
/// difference. An empty reference holds no placeholders and is compared
/// like any other.
bool samePlaceholders(std::string_view reference, std::string_view translation);
bool samePlaceholders(QStringView reference, QStringView translation);

/// Nothing when samePlaceholders() holds, else what differs, for a hover:
/// one part per differing form, joined by "; ", those of the reference
/// first in the order they first stand there, then those only the
/// translation holds, in its order. The parts:
///   "lacks {{ name }}"                  the reference has it once, the translation not
///   "lacks %s (1 of 2)"                 fewer than the reference's
///   "has %d, not in the reference"      (or "has %d twice, not in the reference")
///   "has {0} twice, the reference once" more than the reference's
std::optional<std::string> placeholderDifference(std::string_view reference, std::string_view translation);
std::optional<QString> placeholderDifference(QStringView reference, QStringView translation);

} // namespace tallywick
