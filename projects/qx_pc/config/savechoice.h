// Choosing a file to write: a name given without an extension gets the default one first, and
// only then is the user asked whether an existing file of that name is to be replaced.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The path with "." and the extension added when its file name has no extension of its own.
std::string WithDefaultExtension(const std::string& path, const std::string& extension);

// `pick` shows the file chooser (nothing when cancelled); `replace` asks whether the existing
// file at a path may be replaced. A "no" shows the chooser again.
std::optional<std::string>
ChooseFileToWrite(const std::function<std::optional<std::string>()>& pick,
                  const std::string& extension,
                  const std::function<bool(const std::string&)>& replace);
