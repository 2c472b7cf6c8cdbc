# cmake -DTOOL=... -DEMULATOR=a|b -DPYTHON=... -DWORK=dir -DSCENARIO=name -P FileScenarios.cmake
# How the vopack tool meets the file system, on every system (under Wine in
# the Windows build): member times, standard output, runs that change one
# pack at once, packs the user may not write.
include(${CMAKE_CURRENT_LIST_DIR}/ScenarioCommon.cmake)

function(expect_members pack)
  vopack(0 list -q ${pack})
  foreach(name ${ARGN})
    expect_match("${vopack_out}" "  ${name}\r?\n")
  endforeach()
endfunction()

if(SCENARIO STREQUAL "times")
  # A member time beyond what a file time can be (2^63 and up: Windows
  # refuses them) is taken as the latest, never wrapped round into the past;
  # 1601-01-01 (0, which Windows would take as "leave the time") stays the
  # earliest. The file system then holds each to its own range (ext4: 1901
  # to 2446).
  foreach(name top.txt all.txt zero.txt ok.txt)
    file(WRITE ${WORK}/${name} "${name}")
  endforeach()
  set(members)
  foreach(member "top.txt|0x8000000000000000" "all.txt|0xFFFFFFFFFFFFFFFF" "zero.txt|0" "ok.txt|132224078450000000")
    string(REPLACE "|" ";" parts "${member}")
    list(GET parts 0 name)
    list(GET parts 1 time)
    string(HEX "${name}" hex)
    list(APPEND members "${hex},${name},-,0,time=${time}")
  endforeach()
  makepack(times.pak ${members})
  vopack(0 extract -q times.pak -C out)
  foreach(name top.txt all.txt)
    file(TIMESTAMP ${WORK}/out/${name} year "%Y" UTC)
    if(year LESS 2100)
      message(FATAL_ERROR "${name}: the latest time came out as the year ${year}")
    endif()
  endforeach()
  file(TIMESTAMP ${WORK}/out/zero.txt year "%Y" UTC)
  if(year GREATER 1970)
    message(FATAL_ERROR "zero.txt: 1601-01-01 came out as the year ${year}")
  endif()
  file(TIMESTAMP ${WORK}/out/ok.txt time "%Y-%m-%dT%H:%M:%SZ" UTC)
  if(NOT time STREQUAL "2020-01-02T03:04:05Z")
    message(FATAL_ERROR "ok.txt: ${time}")
  endif()
  expect_same(out/ok.txt ok.txt)
  file(GLOB left ${WORK}/out/.vp*)
  if(left)
    message(FATAL_ERROR "temporary files left: ${left}")
  endif()
elseif(SCENARIO STREQUAL "stdout")
  # Output lost on standard output: said once, with the system's reason.
  file(WRITE ${WORK}/a.txt "the member's bytes")
  vopack(0 create -q p.pak a.txt)
  foreach(arguments "cat;p.pak;a.txt" "list;p.pak" "crc;a.txt" "--help")
    execute_process(COMMAND ${emulator} ${TOOL} ${arguments} WORKING_DIRECTORY ${WORK}
                    OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc STREQUAL "1" OR NOT err MATCHES "^vopack: cannot write: standard output: [^\r\n]+\r?\n$")
      message(FATAL_ERROR "vopack ${arguments} > /dev/full: exit ${rc}:\n${err}")
    endif()
  endforeach()
elseif(SCENARIO STREQUAL "concurrent")
  # Two runs add to one pack at once, again and again: the later waits for
  # the earlier and starts from its pack, so no member is ever lost (a run
  # that fails must say so).
  string(REPEAT "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+/" 30000 text)
  file(WRITE ${WORK}/big.txt "${text}")
  file(WRITE ${WORK}/one.txt "one")
  file(WRITE ${WORK}/two.txt "two")
  vopack(0 create -q --store base.pak big.txt)
  foreach(round RANGE 1 ${ROUNDS})
    file(COPY_FILE ${WORK}/base.pak ${WORK}/q.pak)
    # Commands of one execute_process run side by side.
    execute_process(COMMAND ${emulator} ${TOOL} add -q q.pak one.txt COMMAND ${emulator} ${TOOL} add -q q.pak two.txt
                    WORKING_DIRECTORY ${WORK} RESULTS_VARIABLE codes ERROR_VARIABLE err OUTPUT_QUIET)
    vopack(0 list -q q.pak)
    if(NOT codes MATCHES "0")
      message(FATAL_ERROR "round ${round}: both runs failed (${codes}):\n${err}")
    endif()
    set(names one.txt two.txt)
    foreach(run 0 1)
      list(GET codes ${run} code)
      list(GET names ${run} name)
      if(code STREQUAL "0" AND NOT vopack_out MATCHES "  ${name}\r?\n")
        message(FATAL_ERROR "round ${round}: both runs succeeded, ${name} is lost:\n${vopack_out}${err}")
      elseif(NOT code STREQUAL "0" AND NOT err MATCHES "vopack: ")
        message(FATAL_ERROR "round ${round}: the run adding ${name} failed (${code}) and said nothing")
      endif()
    endforeach()
    # Two runs create one new pack at once, neither with --force: one makes
    # it, the other refuses; neither replaces the other's pack.
    file(REMOVE ${WORK}/n.pak)
    execute_process(COMMAND ${emulator} ${TOOL} create -q n.pak one.txt COMMAND ${emulator} ${TOOL} create -q n.pak two.txt
                    WORKING_DIRECTORY ${WORK} RESULTS_VARIABLE codes ERROR_VARIABLE err OUTPUT_QUIET)
    vopack(0 list -q n.pak)
    if(NOT (codes STREQUAL "0;1" AND vopack_out MATCHES "  one.txt\r?\n") AND
       NOT (codes STREQUAL "1;0" AND vopack_out MATCHES "  two.txt\r?\n"))
      message(FATAL_ERROR "round ${round}: two creates of one new pack gave ${codes}:\n${vopack_out}${err}")
    endif()
    expect_match("${err}" "exists")
    expect_no_temps()
  endforeach()
elseif(SCENARIO STREQUAL "read-only")
  # A pack with the read-only attribute is not changed by any command, though
  # its folder would let the rename replace it (Windows; on POSIX systems the
  # permission bits, tested as an unprivileged user by PackSafety.sh).
  file(WRITE ${WORK}/a.txt "a")
  file(WRITE ${WORK}/b.txt "b")
  vopack(0 create -q p.pak a.txt)
  vopack(0 create -q other.pak b.txt)
  file(COPY_FILE ${WORK}/p.pak ${WORK}/p.orig)
  file(CHMOD ${WORK}/p.pak PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
  foreach(arguments "add;p.pak;b.txt" "delete;p.pak;a.txt" "copy;other.pak;b.txt;p.pak" "create;--force;p.pak;b.txt")
    vopack(1 ${arguments} -q)
    expect_match("${vopack_err}" "cannot write: p.pak: ")
    expect_same(p.pak p.orig)
  endforeach()
  expect_no_temps()
  file(CHMOD ${WORK}/p.pak PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  vopack(0 add -q p.pak b.txt)
else()
  message(FATAL_ERROR "unknown SCENARIO ${SCENARIO}")
endif()
