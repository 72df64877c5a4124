// A folder of a program's own under the system's temporary folder, and the
// removal of those whose owners ended without removing them. An owner is told
// alive by a lock it holds on the folder while it lives, never by its process
// id, which the system gives again to later processes. Only the native build
// has a server, so only the native body exists (private_folder_posix.cpp).
#pragma once

#include <string>

// A new folder that only this user may read, under the system's temporary
// folder, its name starting with prefix; empty with error set when none can
// be made. This process holds the folder's lock until removeFolder or its
// end (its children do not inherit it). removeFolder deletes the folder with
// what it holds.
std::string makePrivateFolder(const std::string& prefix, std::string& error);
void removeFolder(const std::string& folder);

// Removes every folder under the temporary folder whose name starts with
// prefix, as makePrivateFolder made it, whose lock no one holds: what an
// owner killed before it could remove it (SIGKILL, a crash) left. Only this
// user's folders, and no link is ever followed: one named like such a folder
// stays as it is, one inside a folder that goes goes alone. A folder with no
// lock yet, one being made, stays. Returns how many went.
int removeLeftoverPrivateFolders(const std::string& prefix);
