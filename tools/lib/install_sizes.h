#pragma once
// The required space of the disc's install descriptions, written from the files they list, so
// the setup program's space check and progress bar count what it really copies.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/types.h"

namespace tools {

// Replaces line 6 of an install description (Shift-JIS, CR LF) with the megabytes (1,000,000
// bytes, rounded up, as the setup program counts its progress) of the files its file list names
// in `disc`; `selfName` (the archive that will hold the description) counts `selfSize` bytes, as
// it is not written yet. False with *error set when the text is not a description or a listed
// file is not on the disc.
bool WriteRequiredSpace(std::vector<u8>& text, const std::filesystem::path& disc,
                        const std::string& selfName, u64 selfSize, std::string* error);

}  // namespace tools
