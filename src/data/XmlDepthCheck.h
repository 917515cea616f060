#pragma once
// A cheap pre-scan of XML text for its element nesting depth, so that over-deep (damaged or
// hostile) documents are turned away before the XML parser sees them.
#include <string_view>

/// True when no element in text nests deeper than maxDepth (the root element is depth 1).
/// Comments, CDATA sections, processing instructions and declarations are skipped. Answers false
/// for text whose nesting exceeds the bound; malformed text within the bound answers true and is
/// left to the parser to reject.
bool isXmlDepthWithin_fuc(std::string_view text, int maxDepth);
