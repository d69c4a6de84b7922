#pragma once
// Icons installed with the programs, looked up by name.

#include <QIcon>
#include <string>

namespace win::qt {

// The desktop's icon theme first, then the programs' own resources (":/icons/<name>.png" or
// ".svg"); an empty or unknown name gives the application's icon.
QIcon LookupIcon(const std::string& name);

}  // namespace win::qt
