// Start-up to the first drawn frame of the log-in scene, on a data root as a second launch finds
// it: the defaults stored, a user name, 250 countries, the level and rank tables and 50
// contributions in their table files. Every host of the launch is a loopback double, so no
// name is looked up.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Paths.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/device/NativeUI.h"
#include "platform/draw/Renderer.h"
#include "platform/store/Box.h"
#include "platform/testing/RecordingNativeUI.h"
#include "service/ServiceURL.h"
#include "shell/base/Globals.h"
#include "shell/base/SceneNames.h"
#include "shell/base/Utils.h"
#include "shell/start/Main.h"
#include "tests/support/ServiceDouble.h"
#include "tests/support/TestServices.h"

namespace {

// Calls row with 0 to n - 1 in order. Starting from an array means that n = 0 gives an empty list
// and not null.
Json rows(int n, const std::function<Json(int)>& row) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) list.push_back(row(i));
    return list;
}

using testing_support::Reply;
using testing_support::ServiceDouble;

// Routing names the double itself; the tables a second launch asks for answer.
void script(ServiceDouble& svc) {
    const std::string here = svc.hostPort();
    Json where{{"Domain", here}, {"Domain1", here}, {"Static", here}};
    // Value here is the JSON text of the hosts, a string inside the reply and not a nested object.
    svc.on("/AppPictowService.svc/GetRouting",
           Reply::json(Json{{"d", {{"IsSuccess", true}, {"Value", where.dump()}}}}));
    // Unlike the other two replies, d is an array here, and the level sits under Value in its
    // first element.
    svc.on("/AppService.svc/GetLevelTable",
           Reply::json(Json{{"d", Json::array({{{"Value", {{"Level", 1}}}}})}}));
    svc.on("/AppPictowService.svc/GetCategoryRank",
           Reply::json(Json{{"d", {{"IsSuccess", true}, {"Value", Json::array()}}}}));
}

// Names the same host and port that script puts in the routing reply, so requests stay on the
// double both before and after routing is answered. The scheme is kept apart because hostPort
// carries none.
service::LaunchHosts hostsAt(const ServiceDouble& svc) {
    service::LaunchHosts h;
    h.scheme = "http://";
    h.routingHost = h.serviceHost = h.uploadHost = h.staticHost = svc.hostPort();
    return h;
}

// A launch that stops at the first drawn frame of the log-in scene; gives the countries loaded.
size_t launch(platform::Renderer& renderer, const service::LaunchHosts& hosts) {
    // A runtime of its own for each launch, on virtual time: the clock moves by the frame
    // intervals given to advance, not by waiting.
    platform::Runtime rt(std::make_unique<platform::VirtualClock>(), {});
    shell::start(hosts);
    while (rt.scenes().currentName() != scenes::Login) rt.advance(rt.frameInterval());
    // The loop ends as soon as Login is the current scene; one more frame is run before drawing
    // it.
    rt.advance(rt.frameInterval());
    renderer.draw(rt);
    // The pointer leads into the globals, so the size must be copied out before resetGlobals. A
    // missing node counts as 0.
    const Json* countries = G().Countries.node();
    size_t loaded = countries ? countries->size() : 0;
    // Clearing the globals and closing the boxes makes the next launch start without what this one
    // held in memory. This runs inside the timed iteration.
    resetGlobals();
    platform::closeAllBoxes();
    return loaded;
}

// The order matters: the root is emptied, a first launch writes its own files there, and only then
// are the user name and tables saved, so that launch cannot overwrite them.
void prepareSecondRun(const std::string& root, platform::Renderer& renderer,
                      const service::LaunchHosts& hosts) {
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    platform::setDataRoot(root);
    launch(renderer, hosts);  // the first run stores the defaults

    platform::Runtime rt(std::make_unique<platform::VirtualClock>(), {});
    // The launch above ended by closing every box, so settings has to be opened again.
    G().settings = platform::Box::open("settings");
    G().settings->set(Utils::UserName, "player@example.com");
    Utils::saveTable(rows(250,
                          [](int i) {
                              return Json{{"Id", i + 1}, {"Name", "Country " + std::to_string(i)}};
                          }),
                     "Countries.db");
    Utils::saveTable(rows(120,
                          [](int i) {
                              // Coins rise by 250 a level: level 1 has 0 and level 120 has 29750.
                              return Json{{"Level", i + 1}, {"Coins", i * 250}, {"Name", "Level"}};
                          }),
                     "LevelTable.db");
    // FromVictory rises with RankOrder, starting at 0 for the lowest rank.
    Utils::saveTable(Json::array({{{"RankOrder", 0}, {"Name", "Rookie"}, {"FromVictory", 0}},
                                  {{"RankOrder", 1}, {"Name", "Master"}, {"FromVictory", 10}},
                                  {{"RankOrder", 2}, {"Name", "Star"}, {"FromVictory", 25}},
                                  {{"RankOrder", 3}, {"Name", "SuperStar"}, {"FromVictory", 50}}}),
                     "CategoryRanks.db");
    Utils::saveTable(
        rows(50,
             [](int i) {
                 return Json{{"Q", {{"Id", 900000 + i}, {"Answer1", "A caption"}}},
                             {"ImageURL", "http://static.example/q/" + std::to_string(i) + ".jpg"}};
             }),
        Utils::contributionsFile);
    // Leaves the process as a launch does, so the first measured launch begins from the same state
    // as the later ones.
    resetGlobals();
    platform::closeAllBoxes();
}

// The renderer, the double and the prepared data root are made once outside the loop. An iteration
// covers launch alone, including the teardown of its runtime.
void BM_StartToFirstLoginFrame(benchmark::State& state) {
    testing_support::installTestServices();
    platform::setNative(std::make_shared<platform::RecordingNativeUI>());
    Utils::setConsoleSink([](const std::string&) {});
    platform::DeviceProfile device;
    auto renderer = platform::Renderer::headless(device.pixelWidth, device.pixelHeight);
    if (!renderer) {
        state.SkipWithError("no headless renderer");
        return;
    }
    std::string root =
        (std::filesystem::temp_directory_path() / "pictowits-bench-startup").string();
    // Must outlive every launch, since hosts holds its address and the launches send their
    // requests to it.
    ServiceDouble svc;
    script(svc);
    const service::LaunchHosts hosts = hostsAt(svc);
    prepareSecondRun(root, *renderer, hosts);
    size_t countries = 0;
    for (auto _ : state) countries = launch(*renderer, hosts);
    // The count from the last launch, to be compared with the 250 countries that prepareSecondRun
    // stored.
    state.counters["countries"] = static_cast<double>(countries);
    // The sink, test services, native UI and launch hosts are process-wide, so they are reset here
    // and do not reach code that runs later.
    Utils::setConsoleSink(nullptr);
    testing_support::removeTestServices();
    platform::setNative(nullptr);
    service::setLaunchHosts({});
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_StartToFirstLoginFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
