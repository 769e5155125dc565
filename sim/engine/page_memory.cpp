/*
 * Implements PageBlock on top of the platform's map, unmap and protect primitives. The constructor
 * rounds the request up to whole pages and maps them. A move hands the mapping over and nulls the
 * source, and destruction or move-assignment unmaps whatever the block holds.
 */
#include "sim/engine/page_memory.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace sim {

PageBlock::PageBlock(std::size_t bytes) {
  const std::size_t page = SystemPageSize();
  const std::size_t wanted = bytes == 0 ? 1 : bytes;
  // A request of zero bytes becomes one page. With 4096-byte pages, 5000 bytes becomes (5000 +
  // 4095) / 4096 * 4096 = 8192.
  const std::size_t rounded = (wanted + page - 1) / page * page;
  data_ = platform::MapPages(rounded);
  if (data_ == nullptr) {
    throw std::bad_alloc();
  }
  // size_ is set only after the mapping has succeeded.
  size_ = rounded;
}

PageBlock::PageBlock(PageBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
  // Guards against self-move, where Release would otherwise unmap the block being kept.
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

PageBlock::~PageBlock() {
  Release();
}

void PageBlock::Release() noexcept {
  if (data_ != nullptr) {
    platform::UnmapPages(data_, size_);
    data_ = nullptr;
    size_ = 0;
  }
}

void PageBlock::Protect(std::size_t offset, std::size_t length, PageAccess access) {
  const std::size_t page = SystemPageSize();
  // offset > size_ is checked first so that size_ - offset cannot wrap, and comparing length
  // against that difference avoids overflowing offset + length. In an 8192-byte block, offset 4096
  // with length 8192 throws.
  if (offset % page != 0 || length % page != 0 || offset > size_ || length > size_ - offset) {
    throw std::logic_error("PageBlock::Protect: range is not whole pages inside the block");
  }
  // A zero length passes the check even at offset == size_ and changes nothing.
  if (length == 0) {
    return;
  }
  platform::ProtectPages(static_cast<char*>(data_) + offset, length, access);
}

}  // namespace sim
