#pragma once

#include <QString>

namespace zorva {

// The folder that holds the program's data files (icon, logos, report fonts).
// Fixed at the first call from where the executable lies: see data_folder_for.
QString BASE_PATH();

// Joins a file name onto BASE_PATH().
QString resource_file(const QString& name);

// Where a program whose executable lies in `program_folder` takes its data
// from: the installed data folder relative to it (bin/../share/zorva) when
// that holds the data files, else the executable's own folder (a build tree,
// which carries the data beside the executable). Never a fixed absolute
// path, so an installed tree can be moved or unpacked anywhere.
QString data_folder_for(const QString& program_folder);

// Lets tests run the program against a folder of their own making.
void set_base_path_for_tests(const QString& folder);

}  // namespace zorva
