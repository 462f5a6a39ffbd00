// The point files the benchmarks read: lines "name X Y height" after a first line with the
// number of points, generated with a fixed seed so that every run sees the same bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "base/FileTime.h"
#include "base/Format.h"
#include "points/KV_Data.h"

namespace korvel::bench {

inline constexpr std::uint64_t kWorkloadSeed = 0x2545F4914F6CDD1Dull;

// Writes a point file of `points` lines in pieces of about a megabyte, so that writing it
// costs no memory worth noting.
inline void WritePointFile(const std::string& path, std::int64_t points,
                           std::uint64_t seed = kWorkloadSeed) {
  std::ofstream out(ToPath(path), std::ios::binary | std::ios::trunc);
  std::uint64_t state = seed;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return state >> 33;
  };
  std::string chunk = std::to_string(points) + "\n";
  char line[96];
  for (std::int64_t i = 0; i < points; ++i) {
    const int n =
        std::snprintf(line, sizeof line, "P%06lld %.3f %.3f %.3f\n", static_cast<long long>(i),
                      6000000.0 + next() % 1000000000 / 1e3, 400000.0 + next() % 1000000000 / 1e3,
                      100.0 + next() % 100000 / 1e3);
    chunk.append(line, static_cast<std::size_t>(n));
    if (chunk.size() > (1 << 20)) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      chunk.clear();
    }
  }
  out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
}

// A project of `layers` layers with `files` point files each, which are not read: the tree
// that saving and converting projects is measured with.
inline std::unique_ptr<TKV_Project> MakeProject(int layers, int files) {
  auto project = NewObject<TKV_Project>();
  project->SetName("Съёмка");
  for (int l = 0; l < layers; ++l) {
    auto* layer = static_cast<TKV_DxfLayer*>(project->AddNew());
    layer->SetName(Format("Слой %.3d", l + 1));
    for (int f = 0; f < files; ++f) {
      auto* file = static_cast<TKV_PointFile*>(layer->AddNew());
      file->SetFileName(Format("/home/surveyor/Съёмка/участок %.3d/станция %.3d.txt", l, f));
      file->SetNameFromFile();
    }
  }
  return project;
}

}  // namespace korvel::bench
