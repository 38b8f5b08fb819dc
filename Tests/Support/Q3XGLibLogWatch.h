// GLib's warnings and criticals (of every domain: GLib, GObject, Gtk, Gdk,
// ...) as the tests see them. GLib takes one log writer per process, so the
// one writer is installed here and shared: each TGLibLogWatch keeps the
// records written while it lives, and every record goes on to GLib's
// default writer.
#pragma once

#include <glib.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace q3x::test {

struct TGLibLogRecord {
  GLogLevelFlags Level;
  std::string Domain;
  std::string Message;
};

class TGLibLogWatch {
 public:
  TGLibLogWatch() {
    InstallWriter();
    std::lock_guard g(Lock());
    Watches().push_back(this);
  }
  ~TGLibLogWatch() {
    std::lock_guard g(Lock());
    std::erase(Watches(), this);
  }
  TGLibLogWatch(const TGLibLogWatch&) = delete;
  TGLibLogWatch& operator=(const TGLibLogWatch&) = delete;

  std::vector<TGLibLogRecord> Records() const {
    std::lock_guard g(Lock());
    return FRecords;
  }
  // The messages of the records of ADomains (all when empty).
  std::vector<std::string> Messages(const std::vector<std::string>& ADomains = {}) const {
    std::vector<std::string> r;
    for (const TGLibLogRecord& rec : Records())
      if (ADomains.empty() || std::find(ADomains.begin(), ADomains.end(), rec.Domain) != ADomains.end())
        r.push_back(rec.Domain + ": " + rec.Message);
    return r;
  }

  // Installs the process's writer; later calls do nothing.
  static void InstallWriter() {
    static const bool installed = [] {
      g_log_set_writer_func(&TGLibLogWatch::Write, nullptr, nullptr);
      return true;
    }();
    (void)installed;
  }

 private:
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::vector<TGLibLogWatch*>& Watches() {
    static std::vector<TGLibLogWatch*> watches;
    return watches;
  }
  static GLogWriterOutput Write(GLogLevelFlags ALevel, const GLogField* AFields, gsize ACount,
                                gpointer AData) {
    if (ALevel & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) {
      TGLibLogRecord rec{static_cast<GLogLevelFlags>(ALevel & G_LOG_LEVEL_MASK), {}, {}};
      for (gsize i = 0; i < ACount; ++i) {
        if (AFields[i].length >= 0) continue;
        const std::string key = AFields[i].key;
        const auto* value = static_cast<const char*>(AFields[i].value);
        if (key == "GLIB_DOMAIN") rec.Domain = value;
        if (key == "MESSAGE") rec.Message = value;
      }
      std::lock_guard g(Lock());
      for (TGLibLogWatch* w : Watches()) w->FRecords.push_back(rec);
    }
    return g_log_writer_default(ALevel, AFields, ACount, AData);
  }

  std::vector<TGLibLogRecord> FRecords;
};

}  // namespace q3x::test
