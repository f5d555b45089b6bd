brivel_add_test(app_instance_message_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstanceMessageTest.cpp
  LIBS brivel_platform
  LABELS app)
