/*
 * Decides whether a library lies where only the running user or root can change it.
 * UnsafeLibraryPlace resolves the path, lists the places to examine, and asks UnsafeBecause about
 * each in turn; the first reason found is the answer.
 */
#include "library_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace os {
namespace {

namespace fs = std::filesystem;

struct Place {
  std::string name;  // as the reason calls it
  fs::path path;
};

std::optional<std::string> UnsafeBecause(const Place& place) {
  struct stat status {};
  if (stat(place.path.c_str(), &status) != 0) return place.name + " cannot be examined";
  // A place owned by root counts as the user's own, so a library under a root-owned system
  // directory passes.
  if (status.st_uid != geteuid() && status.st_uid != 0) {
    return place.name + " belongs to another user (uid " + std::to_string(status.st_uid) + ")";
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return place.name + " is writable by group or others";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> UnsafeLibraryPlace(const std::string& path) {
  std::error_code error;
  const fs::path file = fs::canonical(path, error);
  // A path that cannot be resolved gives no reason; the load itself then fails.
  if (error) return std::nullopt;
  const fs::path named_in = fs::absolute(path, error).lexically_normal().parent_path();
  std::vector<Place> places{{"it", file}, {"its directory " + file.parent_path().string(), file.parent_path()}};
  // For a link /opt/x/lib.so pointing to /usr/lib/lib.so, both /usr/lib and /opt/x are examined.
  if (!error && named_in != file.parent_path()) {
    places.push_back({"the directory it is named in, " + named_in.string() + ",", named_in});
  }
  for (const Place& place : places) {
    if (std::optional<std::string> reason = UnsafeBecause(place)) return reason;
  }
  return std::nullopt;
}

}  // namespace os
