/*
 * Keeps one process-wide list of damaged files; report looks a path up with a linear scan before
 * adding it, so the first reason given for a path is the one that stays.
 */
#include "data/DamagedAssets.h"

#include <algorithm>

#include "core/Log.h"

namespace {

// Built on the first call, so it is ready whichever function runs first.
std::vector<DamagedAssets::Report>& list() {
    static std::vector<DamagedAssets::Report> reports;
    return reports;
}

}  // namespace

void DamagedAssets::report(const std::string& path, const std::string& why) {
    if (isReported(path)) return;
    ENG_LOGE("Assets: damaged packaged file %s (%s)", path.c_str(), why.c_str());
    list().push_back(Report{path, why});
}

const std::vector<DamagedAssets::Report>& DamagedAssets::reports() { return list(); }

bool DamagedAssets::isReported(const std::string& path) {
    const auto& reports = list();
    return std::any_of(reports.begin(), reports.end(), [&path](const Report& r) { return r.path == path; });
}

void DamagedAssets::clear() { list().clear(); }
