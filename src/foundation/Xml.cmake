# XML document model, reader and writer, XML-persisted objects and the vxxml tool. They
# stand on the text files of the localization library, so they form a library of their own
# above it.
set(VX_XML_SOURCES LaXmlEntities.cpp LaXmlElement.cpp LaXmlFile.cpp LaXmlObject.cpp LaXmlStrict.cpp
                   VxXmlTool.cpp)
