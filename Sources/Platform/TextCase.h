// Letter case of Unicode text, by the system's Unicode tables.
#pragma once

#include <string>
#include <string_view>

// UTF-8 in upper case, every script's letters (ä as Ä, ß as SS), not ASCII alone.
std::string UTF8UpperCase(std::string_view utf8);
