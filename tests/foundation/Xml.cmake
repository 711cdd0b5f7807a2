# The XML model, reader, writer, persisted objects and vxxml.
vx_test(xml_tests
  SOURCES LaXmlEntitiesTest.cpp LaXmlElementTest.cpp LaXmlFileTest.cpp LaXmlRoundTripTest.cpp
          LaXmlObjectTest.cpp VxXmlToolTest.cpp
  DEPS vx_xml)
