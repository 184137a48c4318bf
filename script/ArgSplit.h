// SPDX-License-Identifier: MIT
#pragma once
// Splits a command-line string into arguments the way a Windows program's C
// runtime does, so a program started with an argument vector receives what
// the game receives from the same string on Windows:
//  - blanks and tabs outside double quotes separate arguments;
//  - a double quote starts or ends a quoted run and is removed;
//  - inside a quoted run, "" stands for one literal double quote;
//  - 2n backslashes before a double quote give n backslashes, and the quote
//    starts or ends a quoted run; 2n+1 backslashes before a double quote give
//    n backslashes and a literal double quote;
//  - backslashes anywhere else stand for themselves.
// The whole string holds arguments only; no program name is taken off it.
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> splitArguments(std::string_view line);
