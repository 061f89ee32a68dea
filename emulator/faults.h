/*
 * The fault switches of an emulated unit: <state>/units/<unit>/faults/<name>, present = on,
 * its content the optional argument (decimal, or hexadecimal with 0x). This list is the only
 * place a switch is declared; kelvaro-unit refuses names not in it, and `kelvaro-unit faults`
 * prints it. Each switch's one meaning is stated in emulator/README.md and checked by one row
 * of the contract table (tests/emulator/tst_unitcontract.cpp).
 *
 * KELVARO_FAULT(identifier, "name", "one line: what the unit does")
 */
KELVARO_FAULT(ACCESS_DENIED, "access_denied",
              "opening the unit fails with LIBUSB_ERROR_ACCESS: not listed, transfers exit 74")
KELVARO_FAULT(OTP_READ_FAILS, "otp_read_fails",
              "uploads from the OTP memory stall (exit 74); the content is printed as a line of "
              "its own on standard output")
KELVARO_FAULT(UPLOAD_STALL, "upload_stall",
              "the upload request that would pass the argument's byte count (default 2048) stalls")
KELVARO_FAULT(ERASE_ERROR, "erase_error",
              "erasing a page reports errERASE after the busy poll (exit 74); with the argument "
              "`first` the first poll reports dfuERROR (exit 76)")
KELVARO_FAULT(WRITE_ERROR, "write_error",
              "the block holding the argument's offset (default 0) reports errWRITE (exit 74)")
KELVARO_FAULT(CORRUPT_WRITE, "corrupt_write",
              "the byte at the argument's offset (default 2048) is stored inverted")
KELVARO_FAULT(VANISH_AFTER_LEAVE, "vanish_after_leave",
              "the unit drops off the bus before the status request after the leave (exit 74)")
KELVARO_FAULT(VANISH_AFTER_BYTES, "vanish_after_bytes",
              "the unit drops off the bus after the argument's bytes were written or read in a "
              "run: LIBUSB_ERROR_NO_DEVICE, exit 74")
KELVARO_FAULT(REQUEST_TIMEOUT, "request_timeout",
              "the control request after the argument's count (default 0) of DFU requests in a "
              "run times out: LIBUSB_ERROR_TIMEOUT, exit 74")
KELVARO_FAULT(START_IN_DFU_ERROR, "start_in_dfu_error",
              "every run finds the unit in dfuERROR (status errFIRMWARE); dfu-util clears it")
KELVARO_FAULT(SLOW, "slow",
              "the unit keeps realistic timings also in fast mode (write, return, read-back)")
KELVARO_FAULT(ERASE_MAX, "erase_max",
              "erase polls ask for the datasheet's maximum per sector (16 KiB 800 ms, 64 KiB "
              "2400 ms, 128 KiB 4000 ms)")
KELVARO_FAULT(ACCESS_LATE, "access_late",
              "opening the unit fails with LIBUSB_ERROR_ACCESS until the argument's ms (default "
              "1500) after it entered DFU mode, as before the system grants access to a new node")
