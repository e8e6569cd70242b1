#pragma once
// A collector on the loopback address for the sender tests: records every batch it is sent
// and answers as told.
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/json.h"

namespace sk::testing {

class LoopbackCollector {
public:
    enum class Answer { AcceptAll, AcceptFirst, Refuse, AcceptButLoseAnswer };

    // Listens on `port`, or on any free port when 0.
    explicit LoopbackCollector(int port = 0) {
        // One request per connection: a sender's idle connection never holds up the stop.
        server_.set_keep_alive_max_count(1);
        server_.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) { handle(req, res); });
        port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1) : server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the loop runs would be lost and the join would wait for ever.
        while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
    }
    ~LoopbackCollector() {
        server_.stop();
        thread_.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/collect"; }
    int port() const { return port_; }

    std::atomic<Answer> answer{Answer::AcceptAll};
    std::atomic<int> acceptFirst{1};

    struct Batch {
        std::string service;
        std::vector<std::string> uids;
        Json events;
    };
    std::vector<Batch> batches() const {
        std::lock_guard lock(mutex_);
        return batches_;
    }
    std::vector<std::string> accepted() const {
        std::lock_guard lock(mutex_);
        return accepted_;
    }

private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        const Json body = Json::parse(req.body, nullptr, false);
        Batch b;
        if (body.is_object()) {
            b.service = body.value("service", "");
            b.events = body.value("events", Json::array());
            for (const Json& e : b.events) b.uids.push_back(e.value("uid", ""));
        }
        std::lock_guard lock(mutex_);
        batches_.push_back(b);
        Json ack = Json::array();
        switch (answer.load()) {
            case Answer::Refuse:
                res.status = 503;
                return;
            case Answer::AcceptFirst:
                for (int i = 0; i < acceptFirst && i < static_cast<int>(b.uids.size()); ++i) ack.push_back(b.uids[i]);
                break;
            case Answer::AcceptAll:
            case Answer::AcceptButLoseAnswer:
                for (const auto& u : b.uids) ack.push_back(u);
                break;
        }
        for (const Json& u : ack) accepted_.push_back(u.get<std::string>());
        if (answer == Answer::AcceptButLoseAnswer) {
            res.status = 500;  // taken in, but the sender never hears so
            return;
        }
        res.set_content(Json{{"accepted", ack}}.dump(), "application/json");
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Batch> batches_;
    std::vector<std::string> accepted_;
};

}  // namespace sk::testing
