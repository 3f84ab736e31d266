#pragma once
// How deep a page's elements will nest once parsed, estimated in one pass over the text,
// before the HTML parser sees it. The parser builds its tree with work per tag that grows with
// the depth, and frees the tree by recursion: a page of 100,000 nested elements takes minutes
// or ends the process. Pages past a depth are therefore refused before parsing.
//
// The estimate follows the tree builder's main rules: void elements, raw text (scripts,
// styles), comments, end tags that close what is open, elements that close an open one of
// their kind (p, li, td, ...) and blocks that close an open paragraph. Honest pages, including
// sloppy ones, come out at or below their real depth plus a few levels.
#include <cstddef>
#include <string_view>

namespace plat::html_nesting {

// The deepest nesting seen, counting stops once it passes `stopAfter`.
std::size_t estimatedDepth(std::string_view html, std::size_t stopAfter);

}  // namespace plat::html_nesting
