// A backend for unit tests: keys come from a queue the test fills; keys marked as typed ahead are
// the ones DiscardKeys drops. When the queue is empty WaitKey throws FakeBackend::OutOfKeys.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal/backend.h"

namespace suite {

class FakeBackend : public Backend {
 public:
  struct OutOfKeys : std::runtime_error {
    OutOfKeys() : std::runtime_error("the test ran out of keys") {}
  };

  // Keys the program reads when it waits.
  void Type(const Key& k) { keys_.push_back({k, false}); }
  void Type(const std::vector<Key>& ks) {
    for (const auto& k : ks) Type(k);
  }
  // Plain characters, one key each.
  void TypeText(const std::string& text) {
    for (char c : text) Type(Key(1, c));
  }
  // A wait with a time limit that runs out before the next key (WaitKeyFor returns ""); WaitKey
  // and PollKey pass over it.
  void Pause() { keys_.push_back({Key(), false}); }
  // Keys already waiting in the buffer when the next wait or discard comes.
  void TypeAhead(const Key& k) { keys_.push_back({k, true}); }

  Key WaitKey(const TextScreen&) override {
    while (!keys_.empty() && keys_.front().key.empty()) keys_.pop_front();
    if (keys_.empty()) throw OutOfKeys();
    Key k = keys_.front().key;
    keys_.pop_front();
    ++keysRead;
    return k;
  }
  Key WaitKeyFor(const TextScreen& screen, int ms) override {
    timedWaits.push_back(ms);
    if (!keys_.empty() && keys_.front().key.empty()) {
      keys_.pop_front();
      return {};
    }
    return WaitKey(screen);
  }
  Key PollKey(const TextScreen&) override {
    if (keys_.empty() || keys_.front().key.empty()) return {};
    Key k = keys_.front().key;
    keys_.pop_front();
    ++keysRead;
    return k;
  }
  void DiscardKeys() override {
    while (!keys_.empty() && keys_.front().typedAhead) {
      keys_.pop_front();
      ++keysDiscarded;
    }
    ++discards;
  }
  void Tone(int hz, int ms) override { tones.push_back({hz, ms}); }
  void Present(const TextScreen& screen) override { presentedRow25.push_back(screen.RowText(25)); }

  size_t KeysLeft() const { return keys_.size(); }

  struct ToneCall {
    int hz, ms;
  };
  std::vector<ToneCall> tones;
  int keysRead = 0, keysDiscarded = 0, discards = 0;
  std::vector<int> timedWaits;              // the time limits of the WaitKeyFor calls
  std::vector<std::string> presentedRow25;  // row 25 of each screen shown outside a key wait

 private:
  struct Entry {
    Key key;
    bool typedAhead;
  };
  std::deque<Entry> keys_;
};

}  // namespace suite
