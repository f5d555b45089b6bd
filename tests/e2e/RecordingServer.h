#pragma once
// The loopback server the end-to-end tests browse: a few small pages, and a record of every
// request that reached it.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/LoopbackServer.h"

namespace brivel::e2e {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> headers;  // names as the client wrote them

    // The first value of the header, whatever the case of its name; empty when missing.
    std::string Header(std::string_view name) const {
        for (const auto& [key, value] : headers) {
            if (key.size() != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < key.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
            if (same) return value;
        }
        return {};
    }
};

// Short enough for the window's title bar to show it whole.
inline constexpr std::string_view TitledPageTitle = "Loopback Page";

// Tells the window (a "drawn" message through "HandlerUI") once the page has been drawn with the
// browser's scripts in it: a pointer on it then lands where the page shows it.
inline constexpr std::string_view TellsWhenDrawn =
    "<script>var tries = 0, timer = setInterval(function () {"
    "  if (window.HandlerUI || ++tries > 100) { clearInterval(timer);"
    "    requestAnimationFrame(function () { requestAnimationFrame(function () {"
    "      if (window.HandlerUI) window.HandlerUI.sendData('drawn'); }); }); }"
    "}, 50);</script>";

class RecordingServer {
public:
    // `pages`: more pages to serve, by path; `routes`: handlers of the test's own.
    explicit RecordingServer(const std::map<std::string, std::string>& pages = {},
                             const std::function<void(httplib::Server&)>& more = {}) {
        auto& routes = server_.Routes();
        routes.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
            RecordedRequest recorded{request.method, request.path, {}};
            for (const auto& [name, value] : request.headers) recorded.headers.emplace(name, value);
            std::lock_guard lock(mutex_);
            requests_.push_back(std::move(recorded));
            return httplib::Server::HandlerResponse::Unhandled;
        });
        Page(routes, "/titled", "<!DOCTYPE html><html><head><title>" + std::string(TitledPageTitle) +
                                    "</title></head><body><h1>A titled page</h1></body></html>");
        Page(routes, "/second", "<!DOCTYPE html><html><head><title>Second Loopback Page</title></head>"
                                "<body><p>Opened by a later start.</p></body></html>");
        Page(routes, "/video", "<!DOCTYPE html><html><head><title>Video Page</title></head><body>"
                               "<video width=\"320\" height=\"240\"></video></body></html>");
        // The browser's menu script arrives once the page has completed; the page asks for its
        // context menu as soon as that script has marked the window.
        Page(routes, "/menu",
             "<!DOCTYPE html><html><head><title>Menu Page</title></head><body><p>Right here.</p><script>"
             "var timer = setInterval(function () {"
             "  if (!window.__brivelContextMenu) return;"
             "  clearInterval(timer);"
             "  document.body.dispatchEvent(new MouseEvent('contextmenu',"
             "    {bubbles: true, cancelable: true, clientX: 40, clientY: 30}));"
             "}, 50);"
             "</script></body></html>");
        // A link that fills the page (a pointer anywhere on the page is on it), and a long page
        // that tells the window once it has been scrolled.
        Page(routes, "/links",
             "<!DOCTYPE html><html><head><title>Links Page</title><style>html,body{margin:0;height:100%}"
             "a{display:block;height:100%}</style></head><body><a id=\"go\" href=\"/titled\">To the titled page</a>" +
                 std::string(TellsWhenDrawn) + "</body></html>");
        Page(routes, "/long",
             "<!DOCTYPE html><html><head><title>Long Page</title></head><body>"
             "<div style=\"height:6000px\">A long page.</div>" +
                 std::string(TellsWhenDrawn) + "<script>"
             "window.addEventListener('scroll', function () {"
             "  if (window.scrollY > 0 && window.HandlerUI) window.HandlerUI.sendData('scrolled');"
             "});</script></body></html>");
        // A page with something to read, for the picture of the window.
        Page(routes, "/article",
             "<!DOCTYPE html><html><head><title>Trail Notes</title><style>"
             "body{font:17px/1.6 serif;max-width:40em;margin:2em auto;padding:0 1em;color:#222}"
             "h1{font-size:2em;margin-bottom:.2em}.by{color:#666;font-style:italic}"
             ".view{height:180px;border-radius:8px;background:linear-gradient(#3a7bd5,#00d2ff);color:#fff;"
             "display:flex;align-items:center;justify-content:center;font:28px sans-serif}</style></head><body>"
             "<h1>Along the Northern Ridge</h1><p class=\"by\">Notes from a day on the hills</p>"
             "<p>The ridge trail climbs nine hundred metres over eleven kilometres. We set out at dawn from "
             "the <a href=\"/titled\">lake car park</a> and reached the saddle by noon.</p>"
             "<div class=\"view\">Mountain lake</div>"
             "<p>The way down follows the stream through the pines, past the old mill and back to the lake.</p>" +
                 std::string(TellsWhenDrawn) + "</body></html>");
        // The site's icon, drawn beside the address box.
        routes.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\">"
                                 "<circle cx=\"16\" cy=\"16\" r=\"14\" fill=\"#2b7a78\"/>"
                                 "<path d=\"M6 23 L13 12 L18 19 L21 15 L27 23 Z\" fill=\"#fff\"/></svg>",
                                 "image/svg+xml");
        });
        // What is typed into its field goes to the program's log, so a test sees where keys went.
        // The engine drops the input a new page gets before it has been shown for a moment: a "."
        // typed is answered "ready" (and leaves no trace), so a test knows when typing can begin.
        Page(routes, "/typing",
             "<!DOCTYPE html><html><head><title>Typing Page</title></head><body>"
             "<input id=\"field\" autofocus oninput=\"if (this.value.endsWith('.')) {"
             " this.value = this.value.slice(0, -1); TaskHandler.sendData('ready'); }"
             " else TaskHandler.sendData('typed ' + this.value);\"></body></html>");
        for (const auto& [path, html] : pages) Page(routes, path, html);
        if (more) more(routes);
        server_.Start();
    }

    std::string At(std::string_view path) const { return server_.At(path).AbsoluteUri(); }

    std::vector<RecordedRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::vector<RecordedRequest> RequestsFor(std::string_view path) const {
        std::vector<RecordedRequest> found;
        for (auto& request : Requests())
            if (request.path == path) found.push_back(std::move(request));
        return found;
    }

private:
    static void Page(httplib::Server& routes, const std::string& path, std::string html) {
        routes.Get(path, [html = std::move(html)](const httplib::Request&, httplib::Response& response) {
            response.set_content(html, "text/html; charset=utf-8");
        });
    }

    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
    testing::LoopbackServer server_;  // last: it stops serving before the record goes
};

}  // namespace brivel::e2e
