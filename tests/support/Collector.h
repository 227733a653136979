#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// A small analytics collector on a loopback port of its own, for delivery tests. It takes
// batches {"install", "events": [{"id", ...}]} and counts each event id once, as a real
// collector drops resends.
class Collector {
public:
    enum class Mode {
        Accept,   // counts the events and answers 200
        Fail,     // answers 500 and counts nothing
        Swallow,  // counts the events but answers only after `holdSeconds`, too late
    };

    Collector() { Start(); }
    ~Collector() { Stop(); }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // Listens again on the same port (the first call picks one).
    void Start() {
        server_ = std::make_unique<httplib::Server>();
        server_->Post(R"(/.*)",
                      [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
        if (port_ == 0) {
            port_ = server_->bind_to_any_port("127.0.0.1");
        } else {
            for (int i = 0; i < 100 && !server_->bind_to_port("127.0.0.1", port_); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // A port it could not bind is never listened on: the test fails here, not in a wait.
        for (int i = 0; i < 5000 && !server_->is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!server_->is_running()) {
            server_->stop();
            thread_.join();
            server_.reset();
            throw std::runtime_error("the collector does not listen on port " + std::to_string(port_));
        }
    }
    // Down: nothing listens on the port until Start.
    void Stop() {
        if (!server_) return;
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        server_->stop();
        thread_.join();
        server_.reset();
        std::lock_guard lock(mutex_);
        released_ = false;
    }

    std::string url(const std::string& path = "/events") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void SetMode(Mode mode, double holdSeconds = 0) {
        std::lock_guard lock(mutex_);
        mode_ = mode;
        holdSeconds_ = holdSeconds;
    }

    // The events counted, once each, in order of first arrival.
    std::vector<nlohmann::json> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Every batch that reached the collector, whatever it answered.
    std::vector<nlohmann::json> batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    // Events that arrived again after being counted.
    int resends() const {
        std::lock_guard lock(mutex_);
        return resends_;
    }
    std::vector<std::string> paths() const {
        std::lock_guard lock(mutex_);
        return paths_;
    }

    // Waits until `count` events were counted; false after `seconds`.
    bool WaitForEvents(size_t count, double seconds = 20) {
        return WaitUntil([&] { return events_.size() >= count; }, seconds);
    }
    bool WaitForBatches(size_t count, double seconds = 20) {
        return WaitUntil([&] { return batches_.size() >= count; }, seconds);
    }

private:
    bool WaitUntil(const std::function<bool()>& ready, double seconds) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(seconds), ready);
    }

    void Handle(const httplib::Request& req, httplib::Response& res) {
        nlohmann::json batch = nlohmann::json::parse(req.body, nullptr, false);
        std::unique_lock lock(mutex_);
        batches_.push_back(batch);
        paths_.push_back(req.path);
        if (mode_ == Mode::Fail) {
            changed_.notify_all();
            res.status = 500;
            return;
        }
        if (batch.is_object() && batch.contains("events") && batch["events"].is_array()) {
            for (const auto& e : batch["events"]) {
                std::string id = e.value("id", "");
                if (seen_.insert(id).second)
                    events_.push_back(e);
                else
                    ++resends_;
            }
        }
        changed_.notify_all();
        if (mode_ == Mode::Swallow)
            changed_.wait_for(lock, std::chrono::duration<double>(holdSeconds_), [&] { return released_; });
        res.status = 200;
        res.set_content("{}", "application/json");
    }

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Mode mode_ = Mode::Accept;
    double holdSeconds_ = 0;
    bool released_ = false;
    std::vector<nlohmann::json> batches_;
    std::vector<nlohmann::json> events_;
    std::vector<std::string> paths_;
    std::set<std::string> seen_;
    int resends_ = 0;
};

}  // namespace testsupport
