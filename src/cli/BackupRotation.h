#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// Dated backup folders: one per run of `config backup --keep N`, named by the
// local time the run began, "2026-12-14T020000"; a second run in the same
// second gets "-2", "-3", ... Names sort in the order the runs began.
std::string BackupFolderName(const std::tm& localTime);
// True only for names BackupFolderName makes (with or without a "-N" suffix):
// other folders beside the backups are never touched.
bool IsBackupFolderName(std::string_view name);
// The dated folders among `names` to remove so that at most `keep` remain,
// oldest first; never `current` (the running backup), whatever its date.
std::vector<std::string> BackupFoldersToRemove(const std::vector<std::string>& names, std::size_t keep,
                                               const std::string& current);
