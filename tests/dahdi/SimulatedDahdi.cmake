# The simulated DAHDI device, for the tests and for the benchmark (built without the tests).
if(NOT TARGET dahdi_testdevice)
  add_library(dahdi_testdevice STATIC ${CMAKE_CURRENT_LIST_DIR}/SimulatedDahdi.cpp
              ${CMAKE_CURRENT_LIST_DIR}/SimulatedDahdi.h)
  target_include_directories(dahdi_testdevice PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(dahdi_testdevice PUBLIC quindarel_dahdi PRIVATE calllogger_warnings)
  set_target_properties(dahdi_testdevice PROPERTIES AUTOMOC OFF)
endif()
