#pragma once
// An object-model record for the fuzz targets: a text, a list, and a property of its own class,
// so nested dictionaries build nested records level by level.
#include <memory>
#include <vector>

#include "net/pipeline/MMObjectModel.h"

namespace fuzz {

class NodeModel : public MMObjectModel {
  public:
    static void registerOnce() {
        static const bool done = [] {
            MMObjectModel::registerClass("FuzzNodeModel",
                                         [] { return std::make_shared<NodeModel>(); });
            return true;
        }();
        (void)done;
    }

  protected:
    std::vector<PropertyDeclaration> declaredProperties() const override {
        return {{"retcode", "T@\"NSString\",C,N"},
                {"items", "T@\"NSArray\",&,N"},
                {"child", "T@\"FuzzNodeModel\",&,N"},
                {"info", "T@\"FuzzNodeModel\",&,N"}};
    }
};

// Fills a record from the text as JSON or XML and reads it back.
inline void fillNodeModel(const std::string& text, bool xml) {
    NodeModel::registerOnce();
    NodeModel model;
    const bool filled =
        xml ? model.initWithXMLData(text, std::string("info")) : model.initWithJSONData(text);
    if (filled) (void)model.jsonString();
}

}  // namespace fuzz
