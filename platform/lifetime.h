#pragma once
// Whether an object outlived a call that may have destroyed it: a handler run from inside one of its
// calls may destroy the object, or its owner with it. The object keeps a Lifetime; a Guard taken
// before such a call tells afterwards whether the object is still there.
#include <memory>

class Lifetime {
  // Outlives the object as long as a guard holds it.
  struct State {
    bool Ended = false;
    unsigned Renewals = 0;
  };

 public:
  Lifetime() = default;
  ~Lifetime() { state_->Ended = true; }  // the calls that led here learn of it once they go on
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  // The object lives on but starts afresh: what a call had under way before it is void.
  void Renew() { ++state_->Renewals; }

  class Guard {
   public:
    explicit Guard(const Lifetime& life) : state_(life.state_), renewals_(state_->Renewals) {}
    bool Alive() const { return !state_->Ended; }
    // Alive, and not renewed since the guard was taken.
    bool Current() const { return Alive() && state_->Renewals == renewals_; }

   private:
    std::shared_ptr<const State> state_;
    unsigned renewals_;
  };

 private:
  std::shared_ptr<State> state_ = std::make_shared<State>();
};
