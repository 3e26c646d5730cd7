#include "ui_shell/asset_table.hpp"

#include <brotli/decode.h>

#include <memory>
#include <new>

#include "ui_shell/perfect_hash.hpp"

namespace ui_shell {
namespace {

// The decoder allocates through the program's own allocation functions, so running out
// of memory while decoding ends the process the same way as anywhere else.
void* decoder_allocate(void*, std::size_t size) { return ::operator new(size); }
void decoder_free(void*, void* address) { ::operator delete(address); }

struct DecoderDeleter {
  void operator()(BrotliDecoderState* state) const { BrotliDecoderDestroyInstance(state); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(decoder_allocate, decoder_free, nullptr));
  if (!decoder) throw std::bad_alloc();

  std::vector<std::uint8_t> out;
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  for (;;) {
    std::size_t available_out = 0;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        decoder.get(), &available_in, &next_in, &available_out, nullptr, nullptr);
    std::size_t produced = 0;
    const std::uint8_t* chunk = BrotliDecoderTakeOutput(decoder.get(), &produced);
    out.insert(out.end(), chunk, chunk + produced);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        continue;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // all stored bytes read, stream unfinished
      case BROTLI_DECODER_RESULT_ERROR:
        return std::nullopt;
    }
    return std::nullopt;
  }
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
  const StoredBytes* stored = find(files_, key);
  if (stored == nullptr) return std::nullopt;
  return brotli_decode(*stored);
}

std::vector<AssetEntry> AssetTable::entries() const {
  std::vector<AssetEntry> entries;
  entries.reserve(files_.entries.size());
  for (const auto& entry : files_.entries) entries.push_back({entry.key, entry.value});
  return entries;
}

std::vector<CspHash> AssetTable::csp_hashes(std::string_view page_key) const {
  std::vector<CspHash> hashes(global_csp_hashes_.begin(), global_csp_hashes_.end());
  if (const CspHashList* own = find(page_csp_hashes_, page_key)) {
    hashes.insert(hashes.end(), own->begin(), own->end());
  }
  return hashes;
}

}  // namespace ui_shell
