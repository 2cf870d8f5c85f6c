#include "snapshot/node_arena.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "snapshot/node.h"

namespace dashbridge {
namespace {

// Enough for a small page in one block; a page of 6000 nodes takes a few more.
constexpr size_t kFirstBlockBytes = 64 * 1024;

}  // namespace

NodeArena::NodeArena() : memory_(kFirstBlockBytes) {}

NodeArena::~NodeArena() {
  // The memory goes back in blocks; only the nodes' element handles need releasing.
  for (const Node* node : nodes_) node->~Node();
}

Node& NodeArena::make(Element element) {
  // Room first, so that registering the node cannot throw once it holds the handle.
  if (nodes_.size() == nodes_.capacity()) nodes_.reserve(2 * nodes_.size() + 64);
  void* place = memory_.allocate(sizeof(Node), alignof(Node));
  Node* node = new (place) Node(std::move(element), static_cast<int>(nodes_.size()), *this);
  nodes_.push_back(node);
  return *node;
}

std::span<const Node*> NodeArena::list(size_t size) {
  if (size == 0) return {};
  auto* places =
      static_cast<const Node**>(memory_.allocate(size * sizeof(const Node*), alignof(const Node*)));
  std::fill_n(places, size, nullptr);
  return {places, size};
}

std::string_view NodeArena::keep(std::string_view text) {
  if (text.empty()) return {};
  auto* copy = static_cast<char*>(memory_.allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

}  // namespace dashbridge
