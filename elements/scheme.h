#pragma once
// A scheme object owns its elements and destroys them in the exact reverse order of creation.
#include <utility>
#include <vector>

class BoxLayout;

class Scheme {
 public:
  Scheme() = default;
  Scheme(const Scheme&) = delete;
  Scheme& operator=(const Scheme&) = delete;
  virtual ~Scheme() {
    for (size_t i = owned_.size(); i-- > 0;) owned_[i].second(owned_[i].first);
  }

  // The layout in which child schemes register their panel or group box, if the scheme has one.
  virtual BoxLayout* ChildLayout() { return nullptr; }

 protected:
  template <class T, class... Args>
  T* Make(Args&&... args) {
    T* element = new T(std::forward<Args>(args)...);
    owned_.emplace_back(element, [](void* p) { delete static_cast<T*>(p); });
    return element;
  }

 private:
  std::vector<std::pair<void*, void (*)(void*)>> owned_;  // in creation order
};
