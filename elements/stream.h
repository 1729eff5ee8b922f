#pragma once
// A memory stream: the content of a stream value, with a read/write position.
#include <cstdint>
#include <vector>

struct Stream {
  std::vector<uint8_t> Bytes;
  size_t Position = 0;

  size_t Size() const { return Bytes.size(); }
  void Append(const uint8_t* data, size_t count) {
    Bytes.insert(Bytes.end(), data, data + count);
    Position = Bytes.size();
  }
};
