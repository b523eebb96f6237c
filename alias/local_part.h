#pragma once

#include <string>
#include <string_view>

namespace quorax {

// The local part of a caller's address, made from the caller's name (code page 437): the
// words of the name, lower-cased, joined by ".". Only printable ASCII reaches it, so that a
// mail server takes every line that names it: code-page-437 letters are folded to their base
// letters (é to e, ß to ss, æ to ae, capitals too), any other character but ASCII letters,
// digits, ".", "-" and "_" is left out, runs of blanks count as one, and no "." begins, ends
// or doubles in it. JOHN SMITH gives john.smith, Jérôme Café jerome.cafe; a name that leaves
// nothing gives an empty local part.
std::string LocalPartOfName(std::string_view fullName);

}  // namespace quorax
