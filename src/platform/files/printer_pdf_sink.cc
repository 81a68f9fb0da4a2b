// The sink of the PDF printer: the job's text is kept and printed whole at the end, as its pages.
#include "platform/files/pdf_pages.h"
#include "platform/files/printer_sink.h"

namespace suite {
namespace {

class PdfSink : public PrinterSink {
 public:
  PdfSink(const std::string& path, PrintWatch* watch) : path_(path), watch_(watch) {}
  bool IsOpen() const override { return open_; }
  void Write(std::string_view text) override { text_ += text; }
  std::string Close() override {
    std::string text = std::move(text_);
    text_.clear();
    open_ = false;
    return PrintPdfPage(path_, "txt", text, {}, watch_);
  }

 private:
  std::string path_;
  std::string text_;
  PrintWatch* watch_;
  bool open_ = true;
};

}  // namespace

std::unique_ptr<PrinterSink> OpenPdfSink(const std::string& path, PrintWatch* watch) {
  return std::unique_ptr<PrinterSink>(new PdfSink(path, watch));
}

}  // namespace suite
