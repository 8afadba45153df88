/*
 * Runs a RecordParser over the input and moves the objects and libraries it gathered into the
 * Graph, so a FormatError leaves the caller with no partial graph.
 */
#include "engine/nrbf/NrbfReader.h"

#include <utility>

#include "engine/nrbf/RecordParser.h"

namespace engine::nrbf {

Graph NrbfReader::Read(std::span<const uint8_t> bytes, const ReaderLimits& limits) {
    detail::Parsed parsed = detail::RecordParser(bytes, limits).Parse();
    Graph graph;
    graph.rootId_ = parsed.rootId;
    graph.endOffset_ = parsed.endOffset;
    graph.objects_ = std::move(parsed.objects);
    graph.libraries_ = std::move(parsed.libraries);
    return graph;
}

}  // namespace engine::nrbf
