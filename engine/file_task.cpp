/*
 * Fills a file's task from the run plan, then joins plan, task and results so far into the values
 * that name its output.
 */
#include "engine/file_task.h"

#include <utility>

#include "naming/filename_mask.h"

namespace rv {

FileTask TaskOf(const ConversionJob& job, std::string input, std::string subFolder) {
  FileTask task;
  task.InputFile = std::move(input);
  task.SubFolder = std::move(subFolder);
  task.OutputFolder = job.OutputFolder;
  task.FileNumber = job.FileNumber;
  task.RandomNumber = job.RandomNumber;
  return task;
}

// The numbers come from the task, not the job. Size, depth and frame are whatever file holds at
// the time of the call, 0 until a step has set them.
PlaceholderValues NamingValues(const ConversionJob& job, const FileTask& task, const FileResult& file) {
  PlaceholderValues v;
  v.InputFile = task.InputFile;
  v.OutputExtension = job.OutputExtension;
  v.OutputBpp = file.OutputBpp;
  v.ResultWidth = file.ResultWidth, v.ResultHeight = file.ResultHeight;
  v.FrameNumber = file.FrameNumber;
  v.RandomNumber = task.RandomNumber, v.FileNumber = task.FileNumber;
  return v;
}

std::string OutputPathOf(const Settings& s, const ConversionJob& job, const FileTask& task, const FileResult& file) {
  return BuildOutputPath(s, task.OutputFolder, task.SubFolder, NamingValues(job, task, file));
}

}  // namespace rv
