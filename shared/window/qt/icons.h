#pragma once
// Icons installed with the programs, looked up by name.

#include <QIcon>
#include <string>

namespace win::qt {

// For a window's frame, in every size the desktop may ask for: the desktop's icon theme first,
// then the programs' own resources (":/icons/<name>.png" or ".svg"); an empty or unknown name
// gives the application's icon.
QIcon LookupIcon(const std::string& name);

// For a picture in a window, drawn at the platform's standard icon size: the programs' own
// resources first, which hold that size and its double ready-made and are read at once, then
// the desktop's icon theme, whose index a first lookup has to read; an unknown name gives the
// application's icon.
QIcon LookupPicture(const std::string& name);

}  // namespace win::qt
