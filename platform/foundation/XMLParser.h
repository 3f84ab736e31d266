#pragma once
// Event-driven XML parsing over expat: the delegate hears element starts, character chunks and
// element ends, synchronously, during parse(). A document whose elements nest deeper than
// kMaxDepth is rejected at the first element past it: delegates build trees that are copied and
// freed level by level, so a hostile depth must never reach them.
#include <cstddef>
#include <map>
#include <string>

namespace plat {

class XMLParser;

class XMLParserDelegate {
  public:
    virtual ~XMLParserDelegate() = default;
    virtual void didStartElement(XMLParser& parser, const std::string& elementName,
                                 const std::string& namespaceURI, const std::string& qualifiedName,
                                 const std::map<std::string, std::string>& attributes) = 0;
    virtual void foundCharacters(XMLParser& parser, const std::string& chunk) = 0;
    virtual void didEndElement(XMLParser& parser, const std::string& elementName,
                               const std::string& namespaceURI,
                               const std::string& qualifiedName) = 0;
};

class XMLParser {
  public:
    explicit XMLParser(std::string data) : data_(std::move(data)) {}
    // Reads the whole file; an unreadable file parses as an empty (rejected) document.
    static XMLParser fromFile(const std::string& path);

    void setDelegate(XMLParserDelegate* delegate) { delegate_ = delegate; }
    XMLParserDelegate* delegate() const { return delegate_; }

    // With namespace processing the element name is the local name and the namespace URI is
    // reported; with prefix reporting the qualified name keeps the document's prefix.
    void setShouldProcessNamespaces(bool on) { processNamespaces_ = on; }
    bool shouldProcessNamespaces() const { return processNamespaces_; }
    void setShouldReportNamespacePrefixes(bool on) { reportPrefixes_ = on; }
    bool shouldReportNamespacePrefixes() const { return reportPrefixes_; }

    static constexpr std::size_t kMaxDepth = 256;

    // Runs over the whole document; false when it is not well-formed or nests too deep.
    bool parse();
    const std::string& errorText() const { return error_; }

  private:
    std::string data_;
    XMLParserDelegate* delegate_ = nullptr;
    bool processNamespaces_ = false;
    bool reportPrefixes_ = false;
    std::string error_;
};

}  // namespace plat
