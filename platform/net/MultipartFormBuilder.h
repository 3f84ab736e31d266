#pragma once
// Builds a "multipart/form-data" body: a request record appends its parts (plain form fields or
// files) and the client sends body() with contentType(). A builder with no parts gives the
// closing boundary only, which servers read as a form without fields.
#include <cstddef>
#include <string>
#include <vector>

namespace plat {

class MultipartFormBuilder {
  public:
    // A fresh random boundary.
    MultipartFormBuilder();
    // A fixed boundary (tests); it must not occur in any part's data.
    explicit MultipartFormBuilder(std::string boundary);

    // A form field.
    void appendPartWithFormData(const std::string& data, const std::string& name);
    // A file; an empty mime type is sent as "application/octet-stream".
    void appendPartWithFileData(const std::string& data, const std::string& name,
                                const std::string& fileName, const std::string& mimeType);

    const std::string& boundary() const { return boundary_; }
    std::size_t partCount() const { return parts_.size(); }
    // "multipart/form-data; boundary=...".
    std::string contentType() const;
    // The whole body, parts in the order they were appended.
    std::string body() const;

  private:
    struct Part {
        std::string headers;
        std::string data;
    };
    std::string boundary_;
    std::vector<Part> parts_;
};

}  // namespace plat
