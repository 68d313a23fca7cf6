#pragma once

#include <QString>

namespace zorva {

// The folder that holds the program's data files (icon, logos, report fonts).
// Fixed at the first call: beside the executable when the files are there,
// otherwise the installed data folder.
QString BASE_PATH();

// Joins a file name onto BASE_PATH().
QString resource_file(const QString& name);

// Lets tests run the program against a folder of their own making.
void set_base_path_for_tests(const QString& folder);

}  // namespace zorva
