#!/usr/bin/perl
# A template made with Spreadsheet::WriteExcel: a sheet REPORT with a merged formatted heading and
# row blocks with their index, a sheet of formulas, and the document properties.
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;

my $workbook = Spreadsheet::WriteExcel->new($ARGV[0]) or die "cannot create $ARGV[0]";
$workbook->set_properties(title => 'Store orders', author => 'Head office');
my $report = $workbook->add_worksheet('REPORT');
my $heading = $workbook->add_format(bold => 1, bg_color => 'yellow', border => 1, align => 'center');
$report->merge_range('A1:E1', '分店配送統計表', $heading);
$report->write(1, 0, 'Store');
$report->write(1, 1, 12.5);
$report->set_column(0, 0, 30);
my $sums = $workbook->add_worksheet('Sums');
$sums->write(0, 0, 4);
$sums->write(1, 0, '=A1*2');
for my $row (2 .. 80) {
    $sums->write($row, 1, "row $row");
}
$workbook->close() or die "cannot write $ARGV[0]";
